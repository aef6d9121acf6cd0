# Rendering: OpenGL ES 2.0 through EGL, images through stb (header-only, built in
# engine/render/Image.cpp), text through FreeType.
pkg_check_modules(CF_GLES REQUIRED IMPORTED_TARGET egl glesv2)
pkg_check_modules(CF_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(engine PUBLIC PkgConfig::CF_GLES PkgConfig::CF_FREETYPE)

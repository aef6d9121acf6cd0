# Rendering: OpenGL ES 2.0 through EGL, images through stb (header-only, built in
# engine/render/Image.cpp), text through FreeType. In the browser GLES2 is emscripten's WebGL
# layer, linked by the web host, and FreeType is built from Debian's source (tools/web-deps.sh).
if(EMSCRIPTEN)
  find_package(freetype CONFIG REQUIRED)
  find_path(CF_STB_INCLUDE stb/stb_image.h REQUIRED)
  target_include_directories(engine PRIVATE ${CF_STB_INCLUDE})
  target_link_libraries(engine PUBLIC freetype)
else()
  pkg_check_modules(CF_GLES REQUIRED IMPORTED_TARGET egl glesv2)
  pkg_check_modules(CF_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  target_link_libraries(engine PUBLIC PkgConfig::CF_GLES PkgConfig::CF_FREETYPE)
endif()

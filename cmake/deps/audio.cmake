# Desktop sound plays through SDL2_mixer (mp3 effects on channels, one music stream); the
# browser's host brings its own backend on the page's Web Audio.
if(EMSCRIPTEN)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/audio/SdlMixerSoundBackend.cpp
                              PROPERTIES HEADER_FILE_ONLY ON)
else()
  find_package(SDL2 REQUIRED)
  find_package(SDL2_mixer REQUIRED)
  target_link_libraries(engine PRIVATE SDL2::SDL2 SDL2_mixer::SDL2_mixer)
endif()

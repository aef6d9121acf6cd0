# Desktop sound plays through SDL2_mixer (mp3 effects on channels, one music stream).
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
target_link_libraries(engine PRIVATE SDL2::SDL2 SDL2_mixer::SDL2_mixer)

# Threads for background writers and tests.
find_package(Threads REQUIRED)
target_link_libraries(engine PUBLIC Threads::Threads)

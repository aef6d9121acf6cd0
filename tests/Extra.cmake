# End-to-end checks of the automation driver: the built executable runs scripts.
if(TARGET carrotfield)
  foreach(case determinism bad_scripts queries gallery dump_plist hostile_files tutorials front_walk album round
               record_replay temporary_folder)
    add_test(NAME automation.${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/driver_tests.py
                     $<TARGET_FILE:carrotfield> ${CMAKE_CURRENT_BINARY_DIR}/automation-out ${case})
    set_tests_properties(automation.${case} PROPERTIES TIMEOUT 300)
  endforeach()
  set_tests_properties(automation.front_walk PROPERTIES TIMEOUT 1000)
endif()
# The result screens end to end: a round's totals, the cork, the tally, ranking and wheel.
if(TARGET carrotfield)
  add_test(NAME automation.results
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/results_tests.py
                   $<TARGET_FILE:carrotfield> ${CMAKE_CURRENT_BINARY_DIR}/automation-out)
  set_tests_properties(automation.results PROPERTIES TIMEOUT 300)
endif()

# The Android host's JNI library in a real Java VM, once per bridge variant (one VM per
# process). Not under the sanitizers: the VM's own signal handling and allocations defeat them.
if(TARGET carrotfield_jni AND NOT CF_SANITIZE)
  find_package(Java COMPONENTS Development)
  find_package(JNI COMPONENTS JVM)
  if(Java_JAVAC_EXECUTABLE)
    set(CF_JNI_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/android-classes)
    foreach(variant common full partial)
      file(GLOB_RECURSE sources ${CMAKE_CURRENT_SOURCE_DIR}/android/${variant}/*.java)
      add_custom_command(OUTPUT ${CF_JNI_CLASSES}/${variant}.stamp
        COMMAND ${Java_JAVAC_EXECUTABLE} -d ${CF_JNI_CLASSES}/${variant} ${sources}
        COMMAND ${CMAKE_COMMAND} -E touch ${CF_JNI_CLASSES}/${variant}.stamp
        DEPENDS ${sources} VERBATIM)
      list(APPEND CF_JNI_STAMPS ${CF_JNI_CLASSES}/${variant}.stamp)
    endforeach()
    add_custom_target(android_jni_classes DEPENDS ${CF_JNI_STAMPS})
    # The test world around every test, as in every other test binary; it reaches the engine
    # and game inside the library, the only copy in this process.
    add_executable(android_jni_tests ${CMAKE_CURRENT_SOURCE_DIR}/android/JniHost.test.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/support/TestWorld.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/support/GameWorldReset.cpp)
    add_dependencies(android_jni_tests android_jni_classes)
    # Only the library's copy of the game and engine: the test reads the library's own state.
    target_include_directories(android_jni_tests PRIVATE ${JNI_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}
                               ${CMAKE_SOURCE_DIR}/classes ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(android_jni_tests PRIVATE carrotfield_jni ${JAVA_JVM_LIBRARY} EGL
                          GTest::gtest dl)
    get_filename_component(CF_JVM_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)
    set_target_properties(android_jni_tests PROPERTIES BUILD_RPATH ${CF_JVM_DIR})
    cf_warnings(android_jni_tests)
    set(lib $<TARGET_FILE:carrotfield_jni>)
    add_test(NAME android_jni.full
             COMMAND android_jni_tests --library=${lib}
                     --classpath=${CF_JNI_CLASSES}/common:${CF_JNI_CLASSES}/full
                     --gtest_filter=FullBridge.*)
    add_test(NAME android_jni.partial
             COMMAND android_jni_tests --library=${lib}
                     --classpath=${CF_JNI_CLASSES}/common:${CF_JNI_CLASSES}/partial
                     --gtest_filter=PartialBridge.*)
    add_test(NAME android_jni.no_bridge
             COMMAND android_jni_tests --library=${lib} --classpath=${CF_JNI_CLASSES}/common
                     --gtest_filter=NoBridge.*)
    set_tests_properties(android_jni.full android_jni.partial android_jni.no_bridge
                         PROPERTIES TIMEOUT 120 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  endif()
endif()

# The monkey over every screen, short, in the sanitizer build (the long run: bench/README.md).
if(TARGET carrotfield AND CF_SANITIZE)
  add_test(NAME automation.monkey
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/monkey.py
                   $<TARGET_FILE:carrotfield> --events 1500 --seed 1)
  set_tests_properties(automation.monkey PROPERTIES TIMEOUT 900)
endif()

# Every screen, a round and the gallery on damaged copies of their files, in the sanitizer build
# (where a use of a factory's missing result is reported even when it happens not to crash).
if(TARGET carrotfield AND CF_SANITIZE)
  add_test(NAME automation.damaged_assets
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/damaged_assets.py
                   $<TARGET_FILE:carrotfield> ${CMAKE_CURRENT_BINARY_DIR}/automation-out)
  set_tests_properties(automation.damaged_assets PROPERTIES TIMEOUT 900)
endif()

# Kills during a scripted round: a few in the normal build (the 200-kill run: bench/README.md).
if(TARGET carrotfield AND NOT CF_SANITIZE)
  add_test(NAME automation.kills
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/kill_test.py
                   $<TARGET_FILE:carrotfield> --kills 6 --jobs 2)
  set_tests_properties(automation.kills PROPERTIES TIMEOUT 900)
endif()

# What the docs tell a newcomer to run, run through ./run.sh on this build (which must then be
# the preset's own folder, build/<preset>), and run.sh's own promises. Once, not under the
# sanitizers.
get_filename_component(CF_PRESET_NAME ${CMAKE_BINARY_DIR} NAME)
if(TARGET carrotfield AND NOT CF_SANITIZE AND
   CMAKE_BINARY_DIR STREQUAL "${CMAKE_SOURCE_DIR}/build/${CF_PRESET_NAME}")
  foreach(case commands run_sh)
    add_test(NAME docs.${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/docs_commands.py
                     ${CMAKE_SOURCE_DIR} ${CF_PRESET_NAME} ${case})
    # Both build through run.sh in this tree: one at a time.
    set_tests_properties(docs.${case} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
                                                 RESOURCE_LOCK run_sh_build)
  endforeach()
endif()

# The balance bands, held by a short seeded run of the balance tool: every skill on every time
# of day and map, and the first rounds of the rank ladder (the full table: bench/README.md).
if(TARGET carrotfield AND NOT CF_SANITIZE)
  add_test(NAME balance.bands
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/balance.py $<TARGET_FILE:carrotfield>
                   --seed 1 --rounds 1 --ladder-rounds 12 --ladders 1 --jobs 4 --check)
  set_tests_properties(balance.bands PROPERTIES TIMEOUT 300)
endif()

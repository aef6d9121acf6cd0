# End-to-end checks of the automation driver: the built executable runs scripts.
if(TARGET headless_runner)
  if(TARGET carrotfield)
    set(CF_DRIVER_EXE $<TARGET_FILE:carrotfield>)
  else()
    add_executable(automation_runner ${CMAKE_CURRENT_SOURCE_DIR}/automation/RunnerMain.cpp)
    target_link_libraries(automation_runner PRIVATE headless_runner)
    cf_warnings(automation_runner)
    set(CF_DRIVER_EXE $<TARGET_FILE:automation_runner>)
  endif()
  foreach(case determinism bad_scripts queries gallery dump_plist)
    add_test(NAME automation.${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/driver_tests.py
                     ${CF_DRIVER_EXE} ${CMAKE_CURRENT_BINARY_DIR}/automation-out ${case})
    set_tests_properties(automation.${case} PROPERTIES TIMEOUT 300 ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/automation/lsan.supp:fast_unwind_on_malloc=0")
  endforeach()
endif()

# End-to-end checks of the automation driver: the built executable runs scripts.
if(TARGET carrotfield)
  foreach(case determinism bad_scripts queries gallery dump_plist round)
    add_test(NAME automation.${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/automation/driver_tests.py
                     $<TARGET_FILE:carrotfield> ${CMAKE_CURRENT_BINARY_DIR}/automation-out ${case})
    set_tests_properties(automation.${case} PROPERTIES TIMEOUT 300)
  endforeach()
endif()

# The desktop game as a Debian package: the install rules of what a desktop expects beside the
# executable (desktop entry, icons, AppStream metadata, manual page, copyright and changelog)
# and CPack's settings. `./run.sh --package` builds it; so do `cmake --build build/release
# --target carrotfield desktop_files` and `cpack` in build/release.
include(GNUInstallDirs)

set(CF_PACKAGE_ID org.carrotfield.carrotfield)
set(CF_PACKAGE_HOMEPAGE "https://carrotfield.org" CACHE STRING
    "The project's web site; the AppStream screenshots are published under screenshots/ there")
set(CF_PACKAGE_MAINTAINER "The Carrot Field developers <maintainers@carrotfield.org>" CACHE STRING
    "The package's maintainer")
set(cf_package_src ${CMAKE_SOURCE_DIR}/platform/desktop/package)
set(cf_package_out ${CMAKE_BINARY_DIR}/desktop-package)
file(MAKE_DIRECTORY ${cf_package_out}/screenshots)

# The changelog's newest entry gives the release date and must name the project's version, so
# the package, its metadata and its manual page never disagree about what they ship.
file(STRINGS ${cf_package_src}/changelog cf_changelog_lines)
list(GET cf_changelog_lines 0 cf_changelog_head)
if(NOT cf_changelog_head MATCHES "^carrotfield \\(([^)]+)\\)" OR
   NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "platform/desktop/package/changelog: its newest entry is not version "
                      "${PROJECT_VERSION}: ${cf_changelog_head}")
endif()
foreach(line IN LISTS cf_changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(cf_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND cf_months ${CMAKE_MATCH_2} cf_month)
    math(EXPR cf_month "${cf_month} + 1" OUTPUT_FORMAT DECIMAL)
    if(cf_month LESS 10)
      set(cf_month 0${cf_month})
    endif()
    set(CF_RELEASE_DATE "${CMAKE_MATCH_3}-${cf_month}-${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
if(NOT CF_RELEASE_DATE)
  message(FATAL_ERROR "platform/desktop/package/changelog: no dated trailer line in its newest entry")
endif()

# copyright: the game's licence and the bundled font's, as Debian's copyright format wants them
# (each text indented by one space, an empty line written as " .").
function(cf_copyright_text out text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}\n" PARENT_SCOPE)
endfunction()
file(READ ${CMAKE_SOURCE_DIR}/LICENSE cf_licence)
if(NOT cf_licence MATCHES "^MIT License\n+Copyright \\(c\\) ([^\n]*)\n+")
  message(FATAL_ERROR "LICENSE: not the MIT licence with its copyright line")
endif()
set(CF_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n+Copyright[^\n]*\n+" "" cf_licence "${cf_licence}")
cf_copyright_text(CF_EXPAT_TEXT "${cf_licence}")
file(READ ${CMAKE_SOURCE_DIR}/resources/fonts/default-LICENSE.txt cf_font_licence)
if(NOT cf_font_licence MATCHES "\nLicense: SIL-1.1\n(( [^\n]*\n)+)")
  message(FATAL_ERROR "resources/fonts/default-LICENSE.txt: no SIL-1.1 licence text")
endif()
set(CF_OFL_TEXT "${CMAKE_MATCH_1}")
configure_file(${cf_package_src}/copyright.in ${cf_package_out}/copyright @ONLY)
configure_file(${cf_package_src}/${CF_PACKAGE_ID}.metainfo.xml.in
               ${cf_package_out}/${CF_PACKAGE_ID}.metainfo.xml @ONLY)
# The manual page; a test holds it to what --help lists (tests/package/check_man_page.py).
set(CF_MAN_PAGE ${cf_package_out}/carrotfield.6)
configure_file(${cf_package_src}/carrotfield.6.in ${CF_MAN_PAGE} @ONLY)

# Debian compresses manual pages and changelogs, without a time stamp so builds are reproducible.
foreach(name carrotfield.6 changelog)
  set(in ${cf_package_out}/${name})
  if(name STREQUAL changelog)
    set(in ${cf_package_src}/changelog)
  endif()
  add_custom_command(OUTPUT ${cf_package_out}/${name}.gz
                     COMMAND gzip -9nc ${in} > ${cf_package_out}/${name}.gz
                     DEPENDS ${in} VERBATIM)
  list(APPEND cf_package_files ${cf_package_out}/${name}.gz)
endforeach()

# The AppStream screenshots, taken by the headless host from the game just built.
file(GLOB_RECURSE cf_resource_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(cf_screenshots ${cf_package_out}/screenshots/home.png ${cf_package_out}/screenshots/play.png)
add_custom_command(OUTPUT ${cf_screenshots}
                   COMMAND $<TARGET_FILE:carrotfield> --headless --log-level warning
                           --resources ${CMAKE_SOURCE_DIR}/resources
                           --script ${cf_package_src}/screenshots.txt > /dev/null
                   WORKING_DIRECTORY ${cf_package_out}/screenshots
                   DEPENDS carrotfield ${cf_package_src}/screenshots.txt ${cf_resource_files}
                   COMMENT "Taking the package's screenshots on the headless host" VERBATIM)
list(APPEND cf_package_files ${cf_screenshots})

# Built with everything in a release build; the other builds make it only when asked.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(cf_package_all ALL)
endif()
add_custom_target(desktop_files ${cf_package_all} DEPENDS ${cf_package_files})

install(FILES ${cf_package_src}/${CF_PACKAGE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${cf_package_out}/${CF_PACKAGE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${cf_package_src}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${cf_package_out}/carrotfield.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${cf_screenshots} DESTINATION ${CMAKE_INSTALL_DATADIR}/carrotfield/screenshots)
install(FILES ${cf_package_out}/copyright ${cf_package_out}/changelog.gz
              ${CMAKE_SOURCE_DIR}/docs/automation.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/carrotfield)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME carrotfield)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Carrot Field developers")
set(CPACK_PACKAGE_CONTACT "${CF_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual game of pulling carrots out of their holes")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "On a field of holes, carrots sprout, grow to maturity and wither. Drag a\n"
    "carrot upward to pull it out before the 30-second clock runs out: mature\n"
    "carrots score most, and consecutive mature pulls build a combo. Items add\n"
    "play time or pull every carrot at once; every round raises the player's\n"
    "rank, enters the local ranking and may win collectible cards.\n"
    "The game plays in a window with the mouse or a touch screen.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CF_PACKAGE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CF_PACKAGE_MAINTAINER}")
# The runtime libraries the executable links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)

# What `cmake --install` puts under the prefix and what scripts/package makes into a Debian
# package: every program, a manual page each (made from its --help by help2man), the console's
# desktop entry and icon, and the sample mission under share/orvalet/mission.
include(GNUInstallDirs)

# Program, and the line its manual page gives under NAME.
set(ORVALET_PROGRAMS
  "orvalet|the operator console of the vantor instrument suite"
  "orvalet-headless|the operator console with no window, driven by an operator script"
  "orvalet-mocsim|a simulated operations centre and instrument for the console"
  "orvalet-dbcheck|check a database directory with the console's own readers"
  "orvalet-scriptcheck|check scripts and schedules with the console's own interpreter"
  "orvalet-decode|decode telemetry recordings to CSV with the console's own pages"
  "orvalet-partnersim|a simulated partner console that hands SCMs to the console")

find_program(HELP2MAN help2man)
# Deferred to the end of the project, so that a program whose folder comes later is found too.
function(orvalet_install_programs)
  set(man_pages "")
  foreach(entry ${ORVALET_PROGRAMS})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    if(NOT TARGET ${program})
      continue()
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(HELP2MAN)
      set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
      add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${summary}
                --output=${CMAKE_BINARY_DIR}/man/${program}.1 $<TARGET_FILE:${program}>
        COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${program}.1
        DEPENDS ${program}
        COMMENT "Writing the manual page of ${program}"
        VERBATIM)
      list(APPEND man_pages ${page})
      install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
  if(man_pages)
    add_custom_target(man_pages ALL DEPENDS ${man_pages})
  else()
    message(STATUS "help2man not found: no manual pages (scripts/deps installs it)")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL orvalet_install_programs)

install(FILES packaging/orvalet.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/orvalet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY mission/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvalet/mission)
install(FILES README.md docs/recordings.md docs/headless.md docs/wireshark.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
install(FILES tools/wireshark/orvalet.lua DESTINATION ${CMAKE_INSTALL_DATADIR}/orvalet/wireshark
        OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvalet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "orvalet maintainers <orvalet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ground support console of the vantor instrument suite")
set(CPACK_PACKAGE_DESCRIPTION
    "The operator console (orvalet), its headless form for unattended campaigns, the simulated\n operations centre, the database checker and the recording decoder, with a sample mission.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

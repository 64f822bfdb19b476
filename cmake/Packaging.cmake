# Installing and packaging: the man page (compressed, as Debian keeps them)
# and the copyright file next to the program, and a Debian package built by
# CPack (cd build && cpack -G DEB).

# The page carries the project's version, filled in here.
configure_file(man/quorvex.1.in ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1 > ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1
  COMMENT "Compressing the man page")
add_custom_target(quorvex_man ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1.gz DESTINATION share/man/man1)

# /usr/share/doc/quorvex/copyright, in Debian's machine-readable form, made
# from LICENSE (where the MIT licence is called Expat).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE quorvex_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" quorvex_copyright_line "${quorvex_license}")
set(QUORVEX_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" quorvex_license_text "${quorvex_license}")
string(STRIP "${quorvex_license_text}" quorvex_license_text)
string(REPLACE "\n\n" "\n.\n" quorvex_license_text "${quorvex_license_text}")
string(REPLACE "\n" "\n " QUORVEX_LICENSE_TEXT " ${quorvex_license_text}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION share/doc/quorvex)

set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "Quorvex developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "network mail traffic report for a Telegard BBS")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvex reads a Telegard board's STATUS.DAT and BOARDS.DAT and the mail\n\
processor's log, counts per message base the network mail that came in and\n\
went out over a date window, and appends a plain-text report. It runs on the\n\
host, reading a board kept in a DOS emulator's directory.")
set(CPACK_PACKAGE_CONTACT "Quorvex developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
# The package holds what the build made; stripped, the program is a fraction
# of its size and loses nothing a sysop needs.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvex_<version>_<arch>.deb
# The package's architecture is the program's: CPack takes the host's
# (dpkg --print-architecture), so a cross build names its target's.
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    message(FATAL_ERROR "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvex developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works offline from the host's package
# database; without it the runtime libraries are listed by hand.
find_program(QUORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsqlite3-0")
endif()

include(CPack)

if(QUORVEX_TESTS)
  # The man page must render without a single warning.
  add_test(NAME man_page_lint
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/man_lint.sh
            ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1)
  # Both install from the finished build; they share its install manifest.
  # cpack brings every target up to date first, so on a tree that is not
  # fully built it may relink quorvex: they run alone, never beside a test
  # that runs the program.
  # Both run the copy they installed, through the emulator in a cross build.
  add_test(NAME install_layout
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/install_test.sh
            ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_COMMAND} ${PROJECT_VERSION})
  add_test(NAME deb_package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/deb_test.sh
            ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CPACK_COMMAND} ${PROJECT_VERSION}
            ${CMAKE_CURRENT_SOURCE_DIR} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
  set_tests_properties(install_layout deb_package PROPERTIES
    TIMEOUT 300 RESOURCE_LOCK quorvex_build_install RUN_SERIAL TRUE
    ENVIRONMENT "QUORVEX_EMULATOR=${QUORVEX_EMULATOR}")
endif()

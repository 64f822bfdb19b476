# The Windows build (cmake/toolchain-mingw64.cmake): the platform layer's
# Windows side, SQLite built from Debian's source package and GoogleTest
# from Debian's sources, both for the target.

# Each POSIX source of the platform layer gives way to its Windows
# counterpart; the drive map has none, Windows having drive letters itself.
set(quorvex_win32_sources
  clock.cc=win32_clock.cc drive_map.cc= host_file.cc=win32_host_file.cc host_output.cc=win32_host_output.cc
  host_path.cc=win32_host_path.cc
  posix_file_system.cc=win32_file_system.cc processors.cc=win32_processors.cc signals.cc=win32_signals.cc
  spool_dir.cc=win32_spool_dir.cc file_place.cc=win32_file_place.cc leftovers.cc=win32_leftovers.cc
  user_state.cc=win32_user_state.cc)
get_target_property(quorvex_platform_sources qv_platform SOURCES)
foreach(pair IN LISTS quorvex_win32_sources)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 posix)
  list(GET pair 1 win32)
  list(TRANSFORM quorvex_platform_sources REPLACE "^src/platform/${posix}$" "${win32}")
endforeach()
list(FILTER quorvex_platform_sources EXCLUDE REGEX "^$")
list(TRANSFORM quorvex_platform_sources REPLACE "^(win32_[a-z0-9_]+\\.cc)$" "src/platform/\\1")
list(APPEND quorvex_platform_sources src/platform/win32_host.cc)
set_property(TARGET qv_platform PROPERTY SOURCES ${quorvex_platform_sources})
# Windows 7's API and up; the C runtime's descriptors for HostFile.
target_compile_definitions(qv_platform PRIVATE _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)

# SQLite: Debian's source package (tools/install-deps --windows unpacks it
# into build-sources/) makes its one-file amalgamation here with the host's
# compiler and tclsh, which is then built for the target.
file(GLOB quorvex_sqlite_found ${CMAKE_SOURCE_DIR}/build-sources/sqlite3-*/configure)
list(SORT quorvex_sqlite_found)
list(POP_BACK quorvex_sqlite_found quorvex_sqlite_configure)
get_filename_component(quorvex_sqlite_default "${quorvex_sqlite_configure}" DIRECTORY)
set(QUORVEX_SQLITE_SOURCE "${quorvex_sqlite_default}" CACHE PATH "Debian's SQLite source tree (apt-get source sqlite3)")
if(NOT EXISTS "${QUORVEX_SQLITE_SOURCE}/tool/mksqlite3c.tcl")
  message(FATAL_ERROR "SQLite's source is not in build-sources/: run tools/install-deps --windows "
                      "(or set QUORVEX_SQLITE_SOURCE to an unpacked apt-get source sqlite3)")
endif()
set(quorvex_amalgamation ${CMAKE_BINARY_DIR}/sqlite-amalgamation)
# Only sqlite3.c is made: neither line editing nor zlib for SQLite's shell
# is looked for.
add_custom_command(OUTPUT ${quorvex_amalgamation}/sqlite3.c ${quorvex_amalgamation}/sqlite3.h
    COMMAND env -u CC -u CFLAGS -u LDFLAGS sh ${QUORVEX_SQLITE_SOURCE}/configure --disable-tcl --disable-readline
          --disable-editline ac_cv_search_deflate=no ac_cv_header_zlib_h=no > configure.log
  COMMAND make sqlite3.c > make.log
  WORKING_DIRECTORY ${quorvex_amalgamation}
  COMMENT "Making SQLite's amalgamation from Debian's source")
file(MAKE_DIRECTORY ${quorvex_amalgamation})
enable_language(C)
add_library(qv_sqlite3 STATIC ${quorvex_amalgamation}/sqlite3.c)
target_include_directories(qv_sqlite3 SYSTEM PUBLIC ${quorvex_amalgamation})
# As Debian builds its library: threads allowed, no extensions loaded.
target_compile_definitions(qv_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
add_library(SQLite::SQLite3 ALIAS qv_sqlite3)

# GoogleTest from the sources Debian ships (package googletest), built for
# the target with the suites.
if(QUORVEX_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# nlohmann-json as it is: Debian's header, without the rest of the host's
# /usr/include, which is no target's.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/nlohmann-json)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/nlohmann-json/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/nlohmann-json)

if(QUORVEX_TESTS)
  # The example board's demo, run under wine from drive C: of the wine
  # prefix, prints the README's report byte for byte. It alone uses C:\TG.
  add_test(NAME example_demo_matches_readme
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/readme_demo.sh $<TARGET_FILE:quorvex> ${CMAKE_SOURCE_DIR})
  set_tests_properties(example_demo_matches_readme PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
endif()

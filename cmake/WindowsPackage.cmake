# The Windows release archive, quorvex-<version>-win64.zip, built by CPack
# (cd build-win64 && cpack -G ZIP): quorvex.exe, the README, the licence,
# the man page as plain text and the example board, under one directory.
install(TARGETS quorvex RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/board/ DESTINATION example-board)

# The page carries the project's version; groff renders it as plain text,
# without the overstrikes a terminal would show as bold.
configure_file(man/quorvex.1.in ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/quorvex.txt
  COMMAND groff -man -Tascii -P-cbou ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1 > ${CMAKE_CURRENT_BINARY_DIR}/quorvex.txt
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/quorvex.1
  COMMENT "Rendering the man page as text")
add_custom_target(quorvex_man_text ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/quorvex.txt)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quorvex.txt DESTINATION .)

set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "Quorvex developers")
set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(QUORVEX_TESTS)
  # What the archive holds, listed and compared; its program runs the demo.
  add_test(NAME zip_package
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/zip_test.sh ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CPACK_COMMAND}
            ${PROJECT_VERSION} ${CMAKE_SOURCE_DIR})
  set_tests_properties(zip_package PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
endif()

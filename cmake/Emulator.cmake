# A cross build's programs run through the toolchain's emulator
# (CMAKE_CROSSCOMPILING_EMULATOR: qemu-user for arm64, see
# cmake/toolchain-aarch64.cmake). ctest starts the test programs through it
# by itself; the tests that start quorvex or mkboard themselves (the
# end-to-end suites, the shell checks) are given a wrapper script that does
# the same. In a native build they are given the programs as they are.
#
# quorvex_runnable(target var): var names what starts target's program.
# QUORVEX_EMULATOR: the emulator's command line as one string, empty in a
# native build (for checks that run an installed copy of the program).
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " QUORVEX_EMULATOR)

function(quorvex_runnable target var)
  if(QUORVEX_EMULATOR STREQUAL "")
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/emulated/${target})
  file(GENERATE OUTPUT ${wrapper}
    CONTENT "#!/bin/sh\nexec ${QUORVEX_EMULATOR} $<TARGET_FILE:${target}> \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(${var} ${wrapper} PARENT_SCOPE)
endfunction()

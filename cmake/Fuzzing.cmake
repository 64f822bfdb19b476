# libFuzzer targets (fuzz/*_fuzz.cc), built with -DQUORVEX_FUZZ=ON and
# CMAKE_CXX_COMPILER=clang++ in a build directory of their own. Every library
# of the program is instrumented for coverage and runs under AddressSanitizer
# and UndefinedBehaviorSanitizer, halting on the first report.
option(QUORVEX_FUZZ "Build the libFuzzer targets (clang++ only)" OFF)
# Without libFuzzer (any compiler, a cross build too): each target as
# <target>_replay (fuzz/replay_main.cc), and a test that replays its seed
# corpus, fuzz/corpus/<target>/, once.
option(QUORVEX_FUZZ_REPLAY "Replay the fuzzing targets' seed corpora as tests" OFF)
set(quorvex_fuzz_targets board_records_fuzz date_args_fuzz fast_path_fuzz log_pass_fuzz mail_log_fuzz settings_fuzz
  stretch_scan_fuzz text_ops_fuzz)

if(QUORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUORVEX_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(quorvex_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  foreach(lib qv_text qv_platform qv_core qv_settings qv_bbs qv_log qv_history qv_report)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${quorvex_fuzz_sanitizers})
    # Whatever links them (the program too) needs the sanitizer runtimes.
    target_link_options(${lib} INTERFACE ${quorvex_fuzz_sanitizers})
  endforeach()

  foreach(name ${quorvex_fuzz_targets})
    add_executable(${name} fuzz/${name}.cc)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${quorvex_fuzz_sanitizers})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer ${quorvex_fuzz_sanitizers})
    target_link_libraries(${name} PRIVATE qv_report qv_history qv_log qv_bbs qv_settings qv_core qv_platform qv_text qv_warnings)
  endforeach()
endif()

if(QUORVEX_FUZZ_REPLAY AND QUORVEX_TESTS)
  foreach(name ${quorvex_fuzz_targets})
    add_executable(${name}_replay fuzz/${name}.cc fuzz/replay_main.cc)
    target_include_directories(${name}_replay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_replay PRIVATE qv_report qv_history qv_log qv_bbs qv_settings qv_core qv_platform
      qv_text qv_warnings)
    add_test(NAME ${name}_seeds COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  endforeach()
endif()

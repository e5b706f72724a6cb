# vardex_fuzz_target(name SOURCES... LIBS...)
# With VARDEX_FUZZ (clang) the target is a libFuzzer binary. Otherwise it is built with a small
# driver that runs every file of fuzz/corpus/<name>/ once, and that run is a ctest, so the corpus
# (seeds and every crash ever found) stays a regression test on every build.
function(vardex_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  if(VARDEX_FUZZ)
    add_executable(${target} ${F_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/corpus_driver.cpp)
    if(VARDEX_BUILD_TESTS)
      add_test(NAME fuzz_corpus_${name}
               COMMAND ${target} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
      set_tests_properties(fuzz_corpus_${name} PROPERTIES TIMEOUT 300)
    endif()
  endif()
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  vardex_warnings(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

vardex_bench(editor_bench
  SOURCES ${PROJECT_SOURCE_DIR}/bench/editor_bench.cpp
  LIBS vardex_app vardex_kbsim)
target_compile_definitions(editor_bench PRIVATE VARDEX_DATA_DIR="${VARDEX_DATA_OUTPUT_DIR}")
add_dependencies(editor_bench vardex_skin vardex_language_files)
target_include_directories(editor_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# Profile file save and load at the format's largest macro load, and language lookups.
vardex_bench(persistence_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/persistence_bench.cpp
             LIBS vardex_persistence vardex_skin_core)
target_compile_definitions(persistence_bench PRIVATE VARDEX_DATA_DIR="${VARDEX_DATA_OUTPUT_DIR}")
# The list of language keys is shared with the language file test.
target_include_directories(persistence_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(persistence_bench vardex_language_files)

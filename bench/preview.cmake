vardex_bench(preview_bench
  SOURCES ${PROJECT_SOURCE_DIR}/bench/preview_bench.cpp
  LIBS vardex_devicemodel)
# The preview in the real main window: a tick with its repaint, and the utility's CPU share.
if(VARDEX_BUILD_QT)
  vardex_bench(preview_window_bench
    SOURCES ${PROJECT_SOURCE_DIR}/bench/preview_window_bench.cpp
    LIBS vardex_app vardex_kbsim)
  target_compile_definitions(preview_window_bench PRIVATE
    VARDEX_DATA_DIR="${VARDEX_DATA_OUTPUT_DIR}")
  target_include_directories(preview_window_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_dependencies(preview_window_bench vardex_skin vardex_language_files)
endif()

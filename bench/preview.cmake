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
# Default + Apply at the wire's pace: host time before the first frame, whole time per frame.
if(VARDEX_BUILD_QT)
  vardex_bench(apply_pace_bench
    SOURCES ${PROJECT_SOURCE_DIR}/bench/apply_pace_bench.cpp
    LIBS vardex_app vardex_kbsim)
  target_compile_definitions(apply_pace_bench PRIVATE VARDEX_DATA_DIR="${VARDEX_DATA_OUTPUT_DIR}")
  target_include_directories(apply_pace_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_dependencies(apply_pace_bench vardex_skin vardex_language_files)
endif()

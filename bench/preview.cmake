vardex_bench(preview_bench
  SOURCES ${PROJECT_SOURCE_DIR}/bench/preview_bench.cpp
  LIBS vardex_devicemodel)

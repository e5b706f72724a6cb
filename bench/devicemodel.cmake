vardex_bench(devicemodel_bench
  SOURCES ${PROJECT_SOURCE_DIR}/bench/devicemodel_bench.cpp
  LIBS vardex_devicemodel vardex_hostmodel vardex_kbsim)

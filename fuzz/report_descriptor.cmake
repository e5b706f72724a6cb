vardex_fuzz_target(report_descriptor
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/report_descriptor_fuzz.cpp
  LIBS vardex_platform)

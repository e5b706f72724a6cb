vardex_fuzz_target(ini_reader
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ini_reader_fuzz.cpp
  LIBS vardex_persistence)

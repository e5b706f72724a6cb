vardex_fuzz_target(profile_file
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/profile_file_fuzz.cpp
  LIBS vardex_persistence vardex_hostmodel)

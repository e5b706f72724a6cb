vardex_fuzz_target(keymap
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/keymap_fuzz.cpp
  LIBS vardex_devicemodel vardex_hostmodel)

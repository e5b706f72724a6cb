vardex_fuzz_target(macro_image
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/macro_image_fuzz.cpp
  LIBS vardex_devicemodel vardex_hostmodel)

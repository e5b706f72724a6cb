vardex_fuzz_target(sway_ipc
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/sway_ipc_fuzz.cpp
  LIBS vardex_platform_focus)

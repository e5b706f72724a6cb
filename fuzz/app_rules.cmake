vardex_fuzz_target(app_rules
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/app_rules_fuzz.cpp
  LIBS vardex_session)

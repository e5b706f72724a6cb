vardex_fuzz_target(write_journal
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/write_journal_fuzz.cpp
  LIBS vardex_session)

find_package(nlohmann_json 3 REQUIRED)
vardex_fuzz_target(macro_json
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/macro_json_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/tools/vardexctl/macro_json.cpp
  LIBS vardex_session nlohmann_json::nlohmann_json)
target_include_directories(fuzz_macro_json PRIVATE ${PROJECT_SOURCE_DIR}/tools/vardexctl)

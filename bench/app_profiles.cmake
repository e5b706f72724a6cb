# The application profiles: focus change to the first frame on the bus, the CPU of following
# one focus change a second, and idle with the feature on and off (a real X server when Xvfb
# and openbox are installed).
if(TARGET vardex_session AND TARGET vardex_kbsim AND TARGET vardex_platform_focus)
  vardex_bench(app_profiles_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_profiles_bench.cpp
               LIBS vardex_session vardex_platform_focus vardex_kbsim)
  target_include_directories(app_profiles_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()

# The start-up measure of tray_utility_bench.sh: a program's exec to its window's MapNotify.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(VARDEX_BENCH_XCB QUIET IMPORTED_TARGET xcb)
endif()
if(TARGET PkgConfig::VARDEX_BENCH_XCB)
  add_executable(map_notify_start ${CMAKE_CURRENT_LIST_DIR}/map_notify_start.cpp)
  target_link_libraries(map_notify_start PRIVATE PkgConfig::VARDEX_BENCH_XCB)
  set_target_properties(map_notify_start PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                    ${CMAKE_BINARY_DIR}/bench)
  vardex_warnings(map_notify_start)
endif()

# Host CPU time of the command protocol against the in-process simulated keyboard.
if(TARGET vardex_device AND TARGET vardex_kbsim)
  vardex_bench(transact_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/transact_bench.cpp
               LIBS vardex_device vardex_kbsim)
endif()

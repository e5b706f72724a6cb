vardex_bench(hostmodel_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostmodel_bench.cpp
             LIBS vardex_hostmodel vardex_devicemodel)

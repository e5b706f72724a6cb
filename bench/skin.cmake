# Skin loading: pictures of the main window, their state canvases and the window shape.
if(VARDEX_BUILD_QT)
  vardex_bench(skin_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_bench.cpp LIBS vardex_skin_qt)
  target_compile_definitions(skin_bench PRIVATE
    VARDEX_GENERATED_SKIN_DIR="${VARDEX_DATA_OUTPUT_DIR}/Skins")
  add_dependencies(skin_bench vardex_skin)
endif()

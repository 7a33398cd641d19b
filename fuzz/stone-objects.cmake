mivo_fuzzer(stone_name SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzStoneName.cpp DEPS mivo_layout_engine)
mivo_fuzzer(stone_statistics SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzStoneStatistics.cpp DEPS mivo_layout_engine)

mivo_fuzzer(stone_name SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzStoneName.cpp DEPS mivo_layout_engine)

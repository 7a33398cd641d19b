mivo_fuzzer(ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzAIFile.cpp DEPS mivo_layout_host)

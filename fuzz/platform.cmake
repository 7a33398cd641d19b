mivo_fuzzer(ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzIni.cpp DEPS mivo_platform)

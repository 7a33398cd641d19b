mivo_fuzzer(elf_version SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzElfVersion.cpp DEPS mivo_platform)
mivo_fuzzer(float_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzFloatText.cpp DEPS mivo_platform)

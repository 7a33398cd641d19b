mivo_fuzzer(pe SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPeFile.cpp DEPS mivo_platform)
mivo_fuzzer(picture SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPicture.cpp DEPS mivo_platform)

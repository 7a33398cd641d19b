mivo_fuzzer(image_fill SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzImageFill.cpp DEPS mivo_layout_engine)

mivo_fuzzer(shape_outline SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzShapeOutline.cpp DEPS mivo_layout_engine)

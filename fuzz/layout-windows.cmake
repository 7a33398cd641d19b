mivo_fuzzer(favorites SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzFavorites.cpp DEPS mivo_layout_windows)

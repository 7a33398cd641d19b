mivo_fuzzer(favorites SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzFavorites.cpp DEPS mivo_layout_windows)
mivo_fuzzer(language SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzLanguage.cpp DEPS mivo_layout_windows)
mivo_fuzzer(conf_values SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzConfValues.cpp DEPS mivo_layout_windows)

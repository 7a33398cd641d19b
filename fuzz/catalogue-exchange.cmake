# The readers of series packages and price lists; seeds written by the export in corpus/<name>/.
mivo_fuzzer(series_package SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzSeriesPackage.cpp DEPS mivo_catalogue)
mivo_fuzzer(price_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPriceList.cpp DEPS mivo_catalogue)

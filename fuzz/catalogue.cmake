# One target per catalogue file reader (in the order of TCatalogFile); seeds in corpus/cat_<kind>/.
set(kinds series sizes colors stones)
foreach(kind IN LISTS kinds)
  list(FIND kinds ${kind} index)
  mivo_fuzzer(cat_${kind} SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzCatalogFile.cpp DEPS mivo_catalogue)
  target_compile_definitions(fuzz_cat_${kind} PRIVATE CATALOG_FILE=${index})
endforeach()
# Picture names and folder names of the editor's picture folders; seeds in corpus/picture_name/.
mivo_fuzzer(picture_name SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPictureName.cpp DEPS mivo_catalogue)
mivo_fuzzer(library_catalog SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzLibraryCatalog.cpp DEPS mivo_catalogue)

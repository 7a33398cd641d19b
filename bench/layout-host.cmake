mivo_benchmark(bench_geometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeometryBench.cpp DEPS mivo_layout_host)

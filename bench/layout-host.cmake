mivo_benchmark(bench_geometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeometryBench.cpp DEPS mivo_layout_host)
mivo_benchmark(bench_collector SOURCES ${CMAKE_CURRENT_LIST_DIR}/CollectorBench.cpp DEPS mivo_layout_host mivo_hostsim)

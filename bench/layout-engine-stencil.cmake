# The stencil of a layout and the conversion of shapes to stones, on the simulated host.
mivo_benchmark(bench_stencil SOURCES ${CMAKE_CURRENT_LIST_DIR}/StencilBench.cpp
               DEPS mivo_layout_engine mivo_hostsim mivo_bench_catalogue)

mivo_benchmark(bench_edit_stones SOURCES ${CMAKE_CURRENT_LIST_DIR}/EditStonesBench.cpp
               DEPS mivo_layout_engine mivo_hostsim mivo_bench_catalogue)

# Statistics of the selected stone objects: the collection through automation, the count and the rows.
mivo_benchmark(bench_statistics SOURCES ${CMAKE_CURRENT_LIST_DIR}/StatisticsBench.cpp
               DEPS mivo_layout_engine mivo_hostsim mivo_bench_catalogue)

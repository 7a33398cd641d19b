# The fill methods on large shapes: the grid fills against the outline's node count, the island fill
# with its rings, the random fill with its overlap pass.
mivo_benchmark(bench_fill SOURCES ${CMAKE_CURRENT_LIST_DIR}/FillBench.cpp
               DEPS mivo_layout_engine mivo_bench_catalogue)

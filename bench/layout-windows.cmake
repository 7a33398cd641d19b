mivo_benchmark(bench_preview SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreviewBench.cpp DEPS mivo_layout_windows)

mivo_benchmark(bench_stone_output SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoneOutputBench.cpp DEPS mivo_layout_engine mivo_hostsim)

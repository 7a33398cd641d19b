add_executable(bench_svg ${CMAKE_CURRENT_LIST_DIR}/SvgBench.cpp)
target_compile_options(bench_svg PRIVATE ${MIVO_WARNINGS})
target_link_libraries(bench_svg PRIVATE mivo_hostapp mivo_hostsim benchmark::benchmark)

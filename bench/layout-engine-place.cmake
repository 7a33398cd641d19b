# Shared by the engine's benchmarks: the sample catalogue in a temporary install root.
add_library(mivo_bench_catalogue STATIC ${CMAKE_CURRENT_LIST_DIR}/support/BenchCatalogue.cpp)
target_include_directories(mivo_bench_catalogue PUBLIC ${CMAKE_CURRENT_LIST_DIR}/support)
target_compile_options(mivo_bench_catalogue PRIVATE ${MIVO_WARNINGS})
target_link_libraries(mivo_bench_catalogue PUBLIC mivo_catalogue mivo_layout_engine PRIVATE mivo_sample_resources)

mivo_benchmark(bench_place_along SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaceAlongBench.cpp
               DEPS mivo_layout_engine mivo_bench_catalogue)

# The image fill on a photograph-sized picture: resampling and one pass over lattices of 10 thousand
# to 4 million nodes, in both stone modes.
mivo_benchmark(bench_image_fill SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageFillBench.cpp DEPS mivo_layout_engine)

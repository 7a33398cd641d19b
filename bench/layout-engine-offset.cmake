# The offset engine against Clipper's offset as a reference (Clipper is linked here only).
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
mivo_benchmark(bench_offset SOURCES ${CMAKE_CURRENT_LIST_DIR}/OffsetBench.cpp
               DEPS mivo_layout_engine PkgConfig::POLYCLIPPING)

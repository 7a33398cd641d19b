mivo_fuzzer(hostsim-svg SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzHostsimSvg.cpp DEPS mivo_hostsim)

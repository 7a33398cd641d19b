mivo_fuzzer(hostsim-ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzHostsimAI.cpp DEPS mivo_hostsim)

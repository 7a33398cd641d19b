mivo_fuzzer(runner-script SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzRunnerScript.cpp DEPS mivo_hostapp)

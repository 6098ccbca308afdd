kivo_fuzzer(keyfile ${CMAKE_CURRENT_SOURCE_DIR}/keyfile.cpp DEPS kivo_simlink)

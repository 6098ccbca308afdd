kivo_fuzzer(key_request ${CMAKE_CURRENT_SOURCE_DIR}/key_request.cpp DEPS kivo_runtime)

kivo_fuzzer(server_handshake ${CMAKE_CURRENT_SOURCE_DIR}/server_handshake.cpp DEPS kivo_runtime)

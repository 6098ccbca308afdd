kivo_fuzzer(client_messages ${CMAKE_CURRENT_SOURCE_DIR}/client_messages.cpp DEPS kivo_simlink)

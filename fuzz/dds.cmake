kivo_fuzzer(dds ${CMAKE_CURRENT_SOURCE_DIR}/dds.cpp DEPS kivo_foundation)

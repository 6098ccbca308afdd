kivo_fuzzer(tga ${CMAKE_CURRENT_SOURCE_DIR}/tga.cpp DEPS kivo_foundation)

kivo_benchmark(texture_message ${CMAKE_CURRENT_SOURCE_DIR}/texture_message.cpp DEPS kivo_simlink PkgConfig::LZ4)

kivo_benchmark(extractor ${CMAKE_CURRENT_SOURCE_DIR}/extractor.cpp DEPS kivo_simlink kivo_simdouble_lib kivo_testsupport)

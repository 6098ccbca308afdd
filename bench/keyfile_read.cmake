kivo_benchmark(keyfile_read ${CMAKE_CURRENT_SOURCE_DIR}/keyfile_read.cpp DEPS kivo_viewer kivo_testsupport)
target_include_directories(bench_keyfile_read PRIVATE ${PROJECT_SOURCE_DIR}/tests/viewer)

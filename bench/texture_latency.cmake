# The remote client's texture latency on loopback: simulator double, data server and client at 60 Hz.
kivo_benchmark(texture_latency ${CMAKE_CURRENT_SOURCE_DIR}/texture_latency.cpp
  DEPS kivo_runtime kivo_simdouble_lib kivo_testsupport)
target_compile_definitions(bench_texture_latency PRIVATE
  KIVO_PROGRAM_DIR="${KIVO_PROGRAM_DIR}"
  KIVO_SIMDOUBLE="$<TARGET_FILE:kivo-simdouble>"
  KIVO_E2E_FIXTURES="${PROJECT_SOURCE_DIR}/tests/e2e/fixtures")
add_dependencies(bench_texture_latency kivo-simdouble kivo_data kivo_fonts kivo_art)

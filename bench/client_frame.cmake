# The display client's frame with the end-to-end layout: gauge drawing and the frame loop's own work.
find_package(OpenGL REQUIRED)
kivo_benchmark(client_frame ${CMAKE_CURRENT_SOURCE_DIR}/client_frame.cpp
  DEPS kivo_runtime kivo_instruments kivo_panels kivo_pedestal kivo_simdouble_lib kivo_testsupport OpenGL::GL)
target_compile_definitions(bench_client_frame PRIVATE
  KIVO_PROGRAM_DIR="${KIVO_PROGRAM_DIR}"
  KIVO_E2E_FIXTURES="${PROJECT_SOURCE_DIR}/tests/e2e/fixtures")
# the gauges read the shaders, definitions and pictures of the assembled program folder
add_dependencies(bench_client_frame kivo_data kivo_fonts kivo_art)

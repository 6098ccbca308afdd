# One frame of the overlay gauge editor with a window full of gauge previews.
find_package(OpenGL REQUIRED)
kivo_benchmark(overlay_frame ${CMAKE_CURRENT_SOURCE_DIR}/overlay_frame.cpp DEPS kivo_layout kivo_testsupport OpenGL::GL)
target_compile_definitions(bench_overlay_frame PRIVATE KIVO_PROGRAM_DIR="${KIVO_PROGRAM_DIR}")
add_dependencies(bench_overlay_frame kivo_data kivo_fonts kivo_art)

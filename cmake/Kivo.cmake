# Helpers that keep every source folder shaped alike: one library per folder, one test program
# per folder, sources picked up by pattern so that adding a class needs no CMake edit.

# kivo_library(<name> [DEPS targets...]): library kivo_<name> from the .cpp files of the current
# source folder (and its linux/ subfolder when present).
function(kivo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/linux/*.cpp)
  if(NOT sources)
    add_library(kivo_${name} INTERFACE)
    target_include_directories(kivo_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kivo_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(kivo_${name} STATIC ${sources})
  target_include_directories(kivo_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kivo_${name} PUBLIC ${ARG_DEPS})
endfunction()

# kivo_tests(<folder> [DEPS targets...] [PROPERTIES name value...]): test program <folder>_tests from
# tests/<folder>/*.cpp, every GoogleTest case registered with CTest, labelled by folder and given the
# further test properties.
function(kivo_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  set(target ${folder}_tests)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kivo_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    KIVO_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/fixtures"
    KIVO_PROGRAM_DIR="${KIVO_PROGRAM_DIR}")
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${folder} ${ARG_PROPERTIES}
    DISCOVERY_TIMEOUT 60
    # a disabled case is a helper that a test runs as its own child process
    TEST_FILTER "-*.DISABLED_*")
endfunction()

# The shipped data folders, copied beside the executables on every build.
function(kivo_add_data_folder)
  add_custom_target(kivo_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data ${KIVO_PROGRAM_DIR}
    COMMENT "Assembling the program folder")
endfunction()

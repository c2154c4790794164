# One function per kind of target, so that every library, test program,
# benchmark and fuzz target states its sources and dependencies the same way.

set(ORVEL_INCLUDE_DIRS
  ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR}/inc
  ${CMAKE_SOURCE_DIR}/platform/include
  ${CMAKE_SOURCE_DIR})

# orvel_library(<name> [DEPENDS <targets or packages>...])
# A static library of every .cpp file in the calling folder (not its sub-folders,
# which are libraries of their own).
function(orvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ORVEL_INCLUDE_DIRS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    # A library whose first sources are still to come: dependents link already.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ORVEL_INCLUDE_DIRS})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# orvel_test(<label> LIBS <libraries>... [SOURCES extra...])
# One test program per library: every *_test.cpp of the calling folder, run by
# CTest under the library's label (`ctest -L <label>`).
function(orvel_test label)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${label})
  add_executable(${target} ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${ORVEL_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${label} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${label} PROPERTIES LABELS ${label}
    ENVIRONMENT "ORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# orvel_bench(<library> LIBS <libraries>...)
# bench_<library>: times hot paths next to a reference and ends its output with
# one "ratio <case> <ours/reference>" line per comparison.
function(orvel_bench label)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${label} ${sources} ${ARG_SOURCES})
  target_include_directories(bench_${label} PRIVATE ${ORVEL_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(bench_${label} PRIVATE ${ARG_LIBS})
endfunction()

# orvel_fuzz(<name> SOURCE <file> LIBS <libraries>...)
# A libFuzzer target; the test command runs each one for a short fixed time.
function(orvel_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCE})
  target_include_directories(fuzz_${name} PRIVATE ${ORVEL_INCLUDE_DIRS})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  # The test command builds only these (target `fuzz_targets`), not the tools.
  set_property(GLOBAL APPEND PROPERTY ORVEL_FUZZ_TARGETS fuzz_${name})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz_corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(seeds "")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  add_test(NAME fuzz_${name}
    COMMAND fuzz_${name} -max_total_time=${ORVEL_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${corpus} ${seeds})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz)
endfunction()

# One function per kind of target, so that every library, test program,
# benchmark and fuzz target states its sources and dependencies the same way.

set(ORVEL_INCLUDE_DIRS
  ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR}/inc
  ${CMAKE_SOURCE_DIR}/platform/include
  ${CMAKE_SOURCE_DIR})

# Unity builds: a library's C++ sources compile in batches of
# ORVEL_UNITY_BATCH files, each batch one generated file that includes them,
# so the standard library and the shared headers (about half of a file's
# compile time) are parsed once per batch instead of once per file. The batch
# files name their sources relative to the checkout (found through the
# checkout's root on the include path), never by absolute path, so that a
# clone in another folder still hits the shared compiler cache. The test
# programs compile in batches too (their files' file-local names are kept
# apart for it); benchmark and fuzz programs compile file by file.
option(ORVEL_UNITY "Compile each library's and test program's sources in unity batches" ON)
set(ORVEL_UNITY_BATCH 8 CACHE STRING "Sources in one unity batch of a library")
# A test file's own code compiles at -O0 (scripts/test), so its batch's time
# goes mostly to the headers of the classes it tests, parsed once a batch:
# batches twice a library's size took a quarter less time. A test file keeps
# its helpers in a namespace named after it, since any other file of its
# program may share its batch.
set(ORVEL_TEST_UNITY_BATCH 16 CACHE STRING "Sources in one unity batch of a test program")

# Precompiled headers (the libraries' and the test programs', below) with
# clang only: its header loads lazily, so a compile pays for what it uses;
# GCC's is read whole (over 100 MB for the tests') on every compile and saves
# little.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(orvel_pch_default ON)
else()
  set(orvel_pch_default OFF)
endif()

# orvel_unity(<target> [BATCH <sources per batch>] [ALONE <file names>...])
# Replaces the target's .cpp sources by unity batches of BATCH files
# (ORVEL_UNITY_BATCH when not given). A file listed in ALONE
# (by file name) cannot share a batch, e.g. because it gives a name in an
# anonymous namespace that another file of the library also gives, and
# compiles on its own.
function(orvel_unity target)
  cmake_parse_arguments(ARG "" "BATCH" "ALONE" ${ARGN})
  if(NOT ARG_BATCH)
    set(ARG_BATCH ${ORVEL_UNITY_BATCH})
  endif()
  if(NOT ORVEL_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(batched "")
  set(kept "")
  foreach(src IN LISTS sources)
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(file_name ${path} NAME)
    if(path MATCHES "\\.cpp$" AND NOT file_name IN_LIST ARG_ALONE)
      list(APPEND batched ${path})
    else()
      list(APPEND kept ${path})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  list(SORT batched)
  set(batch_files "")
  set(content "")
  set(in_batch 0)
  list(GET batched -1 last)
  foreach(path IN LISTS batched)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL ARG_BATCH OR path STREQUAL last)
      list(LENGTH batch_files index)
      set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
      # Written only when the batch changes, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "// Unity batch of ${target}.\n${content}" @ONLY)
      # GCC warns when a class of one file holds a type of that file's
      # anonymous namespace once the file is included rather than compiled;
      # each file is still the only one to define its classes.
      set_source_files_properties(${batch_file} PROPERTIES
        COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
      list(APPEND batch_files ${batch_file})
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
endfunction()

# orvel_library_sources(<out var> <patterns>...)
# The files matching the patterns in the calling folder and in its sub-folders
# by concern, but not in a sub-folder that holds a CMakeLists.txt of its own:
# that one is a library, test program or benchmark of its own.
function(orvel_library_sources out)
  set(globs "")
  foreach(pattern IN LISTS ARGN)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
  set(kept "")
  foreach(path IN LISTS found)
    get_filename_component(dir ${path} DIRECTORY)
    set(own TRUE)
    while(NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      if(EXISTS ${dir}/CMakeLists.txt)
        set(own FALSE)
        break()
      endif()
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    if(own)
      list(APPEND kept ${path})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Precompiled headers of the libraries: the Boost and standard headers that
# nearly every library file includes (src/LibraryPrecompiled.h), compiled once
# (target orvel_library_pch) and loaded by every library under src/. Without
# optimisation, as the heap test's build compiles, parsing is about three
# quarters of a library batch's compile. With clang only, as the test
# programs' (see ORVEL_TEST_PCH below); GCC's builds still show a file that
# lacks an include.
option(ORVEL_LIBRARY_PCH "Precompile the libraries' common headers" ${orvel_pch_default})

# orvel_library_pch()
# The target whose only job is to compile the libraries' precompiled headers
# once; called before the first orvel_library(), after the compile options
# every library shares are set (a precompiled header loads only where they
# match).
function(orvel_library_pch)
  if(NOT ORVEL_LIBRARY_PCH)
    return()
  endif()
  set(carrier ${CMAKE_BINARY_DIR}/orvel_library_pch.cpp)
  file(CONFIGURE OUTPUT ${carrier} CONTENT "// Carries the libraries' precompiled headers.\n")
  add_library(orvel_library_pch OBJECT ${carrier})
  target_include_directories(orvel_library_pch PRIVATE ${ORVEL_INCLUDE_DIRS})
  target_precompile_headers(orvel_library_pch PRIVATE ${CMAKE_SOURCE_DIR}/src/LibraryPrecompiled.h)
  # Without the time stamp the compiler cache can take the header as an input.
  target_compile_options(orvel_library_pch PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()

# orvel_library(<name> [DEPENDS <targets or packages>...] [ALONE <file names>...])
# A static library of every .cpp file in the calling folder and its sub-folders
# by concern (see orvel_library_sources), compiled in unity batches (ALONE: see
# orvel_unity).
function(orvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;ALONE" ${ARGN})
  orvel_library_sources(sources *.cpp *.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ORVEL_INCLUDE_DIRS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    orvel_unity(${name} ALONE ${ARG_ALONE})
    if(TARGET orvel_library_pch)
      target_precompile_headers(${name} REUSE_FROM orvel_library_pch)
    endif()
  else()
    # A library whose first sources are still to come: dependents link already.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ORVEL_INCLUDE_DIRS})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# The test programs' own sources (not the libraries they test) take these
# compile options too: scripts/test compiles them at -O0, where the sanitizers
# check just as much and the compile takes half the time.
set(ORVEL_TEST_OPTIONS "" CACHE STRING "Extra compile options of the test programs' own sources")

# Precompiled headers of the test programs: GoogleTest, the standard library
# and the Boost headers that nearly every test includes (tests/TestPrecompiled.h),
# compiled once (target orvel_test_pch) and loaded by every test program.
# With clang only (see orvel_pch_default); a build without them (GCC's)
# still shows a test file that lacks an include.
option(ORVEL_TEST_PCH "Precompile the test programs' common headers" ${orvel_pch_default})

# orvel_test_settings(<target>)
# What every test program and the carrier of their precompiled headers share:
# a header precompiled for one is loaded by the others only when the compile
# options match.
function(orvel_test_settings target)
  target_include_directories(${target} PRIVATE ${ORVEL_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE ${ORVEL_TEST_OPTIONS})
  # Read by the fuzz build's coverage option (top CMakeLists.txt).
  set_property(TARGET ${target} PROPERTY ORVEL_TEST_PROGRAM ON)
endfunction()

# orvel_test_pch()
# The target whose only job is to compile the test programs' precompiled
# headers once; called before the first orvel_test().
function(orvel_test_pch)
  if(NOT ORVEL_TEST_PCH)
    return()
  endif()
  set(carrier ${CMAKE_BINARY_DIR}/tests/orvel_test_pch.cpp)
  file(CONFIGURE OUTPUT ${carrier} CONTENT "// Carries the test programs' precompiled headers.\n")
  add_library(orvel_test_pch OBJECT ${carrier})
  orvel_test_settings(orvel_test_pch)
  target_link_libraries(orvel_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(orvel_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests/TestPrecompiled.h)
  # Without the time stamp the compiler cache can take the header as an input.
  target_compile_options(orvel_test_pch PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()

# The leaks that libraries not ours make on their own, suppressed in every test
# and fuzz run (and the programs a test starts, which inherit it); ours stay
# reported.
set(ORVEL_LSAN_OPTIONS "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")

# orvel_test(<label> LIBS <libraries>... [SOURCES extra...] [ALONE <file names>...]
#            [SHARDS <name> <gtest filter>...] [ASAN_OPTIONS <options>])
# One test program per library: every *_test.cpp of the calling folder and its
# sub-folders (which mirror the library's), run by CTest under the library's
# label (`ctest -L <label>`). The sources compile in unity batches (ALONE: see
# orvel_unity), with the precompiled headers where they are built.
# SHARDS: the tests a filter selects run as a CTest test of their own,
# <label>_<name>, under the same label and in a working folder of its own, so
# that a program whose tests run long runs them side by side; the test named
# <label> runs the rest. ASAN_OPTIONS: added to the sanitizer's options of
# every run of the program and of the programs it starts.
function(orvel_test label)
  cmake_parse_arguments(ARG "" "ASAN_OPTIONS" "LIBS;SOURCES;ALONE;SHARDS" ${ARGN})
  orvel_library_sources(sources *_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${label})
  add_executable(${target} ${sources} ${ARG_SOURCES})
  orvel_test_settings(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  orvel_unity(${target} BATCH ${ORVEL_TEST_UNITY_BATCH} ALONE ${ARG_ALONE})
  if(TARGET orvel_test_pch)
    target_precompile_headers(${target} REUSE_FROM orvel_test_pch)
  endif()
  set(asan detect_leaks=1)
  if(ARG_ASAN_OPTIONS)
    string(APPEND asan ":${ARG_ASAN_OPTIONS}")
  endif()
  set(environment "ORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=${asan};UBSAN_OPTIONS=print_stacktrace=1;${ORVEL_LSAN_OPTIONS}")
  set(others "")
  while(ARG_SHARDS)
    list(POP_FRONT ARG_SHARDS shard filter)
    if(NOT filter)
      message(FATAL_ERROR "orvel_test(${label}): shard ${shard} has no filter")
    endif()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${shard})
    file(MAKE_DIRECTORY ${folder})
    add_test(NAME ${label}_${shard} COMMAND ${target} --gtest_brief=1 --gtest_filter=${filter}
      WORKING_DIRECTORY ${folder})
    set_tests_properties(${label}_${shard} PROPERTIES LABELS ${label} ENVIRONMENT "${environment}")
    string(REPLACE ":" ";" patterns "${filter}")
    list(APPEND others ${patterns})
  endwhile()
  if(others)
    list(JOIN others ":" others)
    add_test(NAME ${label} COMMAND ${target} --gtest_brief=1 --gtest_filter=-${others})
  else()
    add_test(NAME ${label} COMMAND ${target} --gtest_brief=1)
  endif()
  set_tests_properties(${label} PROPERTIES LABELS ${label} ENVIRONMENT "${environment}")
endfunction()

# orvel_bench(<library> LIBS <libraries>...)
# bench_<library>: times hot paths next to a reference and ends its output with
# one "ratio <case> <ours/reference>" line per comparison.
function(orvel_bench label)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  orvel_library_sources(sources *.cpp)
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
  # libFuzzer ends a run once its whole seconds exceed -max_total_time, a
  # second past it: one less makes the run last ORVEL_FUZZ_SECONDS.
  math(EXPR total_time "${ORVEL_FUZZ_SECONDS} - 1")
  if(total_time LESS 1)
    set(total_time 1)
  endif()
  add_test(NAME fuzz_${name}
    COMMAND fuzz_${name} -max_total_time=${total_time} -rss_limit_mb=2048 -timeout=10 ${corpus} ${seeds})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz ENVIRONMENT "${ORVEL_LSAN_OPTIONS}")
endfunction()

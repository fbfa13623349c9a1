# Helpers shared by the module CMakeLists files.

# velmora_module(NAME [EXCLUDE folder...]) builds a library (static; shared with
# VELMORA_SHARED_LIBS) from the .cpp files in the calling CMakeLists.txt's folder and its
# capability folders below it, leaving out tests/, fuzz/ and the named folders (libraries of
# their own); headers are included as "<module>/<capability>/<File>.h".
function(velmora_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)(tests|fuzz)/")
  foreach(folder ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(VELMORA_SHARED_LIBS)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# velmora_module_tests(MODULE LIBS...) makes one test program per tests/<capability>/*Test.cpp,
# each linked with the shared test main that gives it a fresh home folder (or with the library
# named by VELMORA_TEST_MAIN, when the caller sets it, for tests that need a main of their own).
function(velmora_module_tests module)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  set(test_main velmora_testmain)
  if(VELMORA_TEST_MAIN)
    set(test_main ${VELMORA_TEST_MAIN})
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp)
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    set(target ${module}_${test_name})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE ${ARGN} ${test_main})
    target_compile_definitions(${target} PRIVATE
      VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${module})
  endforeach()
  file(GLOB_RECURSE fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*Fuzz.cpp)
  foreach(fuzz_source ${fuzzers})
    get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
    velmora_fuzz_target(${module}_${fuzz_name} ${fuzz_source} ${ARGN})
  endforeach()
endfunction()

set(VELMORA_FUZZ_RUNS 10000 CACHE STRING "Generated inputs per fuzz target in the test run")

# velmora_fuzz_target(NAME SOURCE LIBS...) builds a libFuzzer-style target (a source that
# defines LLVMFuzzerTestOneInput) with the shared driver main and runs it as a test for
# VELMORA_FUZZ_RUNS seeded inputs, after the files of corpus/<Source name>/ beside the source when
# present. With VELMORA_LIBFUZZER the target links libFuzzer instead, is no test, and is listed
# with its corpus folder in fuzz-targets.txt of the build folder (for scripts/fuzz).
function(velmora_fuzz_target name source)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  add_executable(${name} ${source})
  get_filename_component(source_name ${source} NAME_WE)
  get_filename_component(source_dir ${source} DIRECTORY)
  set(corpus ${source_dir}/corpus/${source_name})
  set(corpus_arg)
  if(IS_DIRECTORY ${corpus})
    set(corpus_arg ${corpus})
  endif()
  if(VELMORA_LIBFUZZER)
    target_link_libraries(${name} PRIVATE ${ARGN} velmora_fuzzsupport)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND_STRING PROPERTY VELMORA_FUZZ_LIST "${name}\t${corpus_arg}\n")
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN} velmora_fuzzdriver)
  add_test(NAME ${name}
    COMMAND ${name} -runs=${VELMORA_FUZZ_RUNS} -seed=1 ${corpus_arg}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz")
endfunction()

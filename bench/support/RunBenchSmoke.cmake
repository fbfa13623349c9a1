# Runs one benchmark program for one iteration of each benchmark, in a fresh home of its own;
# fails when the program fails or a benchmark reports an error.
set(home ${WORK}/${NAME})
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/cache ${home}/run)
# The benchmarks keep their application to the end of the process on purpose: leaks are the
# tests' concern, not theirs.
execute_process(
  COMMAND env HOME=${home} XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data
          XDG_CACHE_HOME=${home}/cache XDG_RUNTIME_DIR=${home}/run
          ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} --benchmark_min_time=0
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${home})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} exited with ${status}:\n${output}\n${errors}")
endif()
if(output MATCHES "ERROR OCCURRED" OR errors MATCHES "ERROR OCCURRED")
  message(FATAL_ERROR "a benchmark of ${NAME} reported an error:\n${output}\n${errors}")
endif()
message("${output}")

# Runs one benchmark program for one iteration of each benchmark with HOME, TMPDIR and the
# working folder pointed at fresh folders (the XDG variables unset, as on a user's machine);
# fails when the program fails, a benchmark reports an error, or the run leaves any of the
# three folders other than it was.
set(work ${WORK}/${NAME})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/home ${work}/tmp ${work}/cwd)
foreach(folder home tmp cwd)
  file(WRITE ${work}/${folder}/.kept "${folder}\n")
endforeach()
function(list_work result)
  file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE ${work} ${work}/*)
  list(SORT found)
  set(${result} "${found}" PARENT_SCOPE)
endfunction()
list_work(before)
# The benchmarks keep their application to the end of the process on purpose: leaks are the
# tests' concern, not theirs.
execute_process(
  COMMAND env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME
          -u XDG_RUNTIME_DIR HOME=${work}/home TMPDIR=${work}/tmp
          ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} --benchmark_min_time=0
  WORKING_DIRECTORY ${work}/cwd
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
list_work(after)
set(changed "")
foreach(folder home tmp cwd)
  set(kept "")
  if(EXISTS ${work}/${folder}/.kept)
    file(READ ${work}/${folder}/.kept kept)
  endif()
  if(NOT kept STREQUAL "${folder}\n")
    list(APPEND changed "${folder}/.kept")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} exited with ${status}:\n${output}\n${errors}")
endif()
if(output MATCHES "ERROR OCCURRED" OR errors MATCHES "ERROR OCCURRED")
  message(FATAL_ERROR "a benchmark of ${NAME} reported an error:\n${output}\n${errors}")
endif()
if(NOT before STREQUAL after OR changed)
  message(FATAL_ERROR "${NAME} left its home, temporary or working folder changed:\n"
                      "before: ${before}\nafter: ${after}\nchanged: ${changed}")
endif()
message("${output}")

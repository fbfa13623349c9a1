# Starts the program with no display variables and no platform override: it must exit 1 with
# one line on standard error that names what it needs and the variable it looked at.
set(home ${WORK}/no-display-home)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home})
execute_process(
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_QPA_PLATFORM_PLUGIN_PATH
          HOME=${home} XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data
          XDG_CACHE_HOME=${home}/cache XDG_RUNTIME_DIR=${home}/run ${PROGRAM}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 60)
file(REMOVE_RECURSE ${home})
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1; standard error:\n${errors}")
endif()
set(expected "velmora: нужен графический дисплей, открыть его не удалось (DISPLAY не задана)\n")
if(NOT errors STREQUAL expected)
  message(FATAL_ERROR "standard error was:\n${errors}\nexpected:\n${expected}")
endif()

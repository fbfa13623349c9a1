# Remakes one void-of-course file with the generator from the committed century file and
# compares it byte for byte with the committed copy.
# -DTOOL=<gen-voidmoon> -DCODE=<code> -DSOURCE=<data folder> -DWORK=<scratch folder>
set(committed ${SOURCE}/MDC/${CODE}.mdc)
if(NOT EXISTS ${committed})
  message("no committed ${committed}: skipped")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/QFC)
file(COPY ${SOURCE}/QFC/${CODE}.qfc DESTINATION ${WORK}/QFC)
execute_process(COMMAND ${TOOL} ${CODE} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gen-voidmoon ${CODE} failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/MDC/${CODE}.mdc ${committed}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the remade ${CODE}.mdc differs from the committed file")
endif()

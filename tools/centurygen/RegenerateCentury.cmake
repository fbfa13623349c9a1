# Remakes one century file with the generator and compares it byte for byte with the committed
# copy. -DTOOL=<gen-century> -DCODE=<code> -DSOURCE=<data folder> -DWORK=<scratch folder>
set(committed ${SOURCE}/QFC/${CODE}.qfc)
if(NOT EXISTS ${committed})
  message("no committed ${committed}: skipped")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} ${CODE} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gen-century ${CODE} failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/QFC/${CODE}.qfc ${committed}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the remade ${CODE}.qfc differs from the committed file")
endif()

# The gallery program's options, run from an empty working folder: --help prints the usage and writes
# nothing, an unknown option is refused with exit 2 and writes nothing either.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(option --help -h)
  execute_process(COMMAND "${GALLERY}" ${option} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^usage: vornacle_ui_gallery")
    message(FATAL_ERROR "${option}: exit ${rc}, printed '${out}' '${err}'")
  endif()
endforeach()
execute_process(COMMAND "${GALLERY}" --4x WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "unknown option --4x")
  message(FATAL_ERROR "--4x: exit ${rc}, printed '${out}' '${err}'")
endif()
file(GLOB made "${WORK}/*")
if(made)
  message(FATAL_ERROR "the options wrote ${made}")
endif()

# Runs one kulsh transcript and compares its standard output, standard error
# and exit status with the files beside it:
#   cmake -DKULSH=path/kulsh -DSCRIPT=path/NAME.kul -P run_golden.cmake
# A first line "% kulsh-options: ..." gives the shell's options.
get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
file(STRINGS "${SCRIPT}" first LIMIT_COUNT 1)
set(options "")
if(first MATCHES "^% kulsh-options: (.*)$")
  separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND "${KULSH}" ${options} "${SCRIPT}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ "${dir}/${name}.out" expected_out)
file(READ "${dir}/${name}.err" expected_err)
file(STRINGS "${dir}/${name}.status" expected_status)
set(failed FALSE)
foreach(part out err status)
  if(NOT "${${part}}" STREQUAL "${expected_${part}}")
    message("${name}: ${part} differs\n--- expected\n${expected_${part}}\n--- got\n${${part}}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${name}: transcript differs")
endif()

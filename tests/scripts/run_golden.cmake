# Runs one kulsh transcript and compares its standard output, standard error
# and exit status with the files beside it:
#   cmake -DKULSH=path/kulsh -DSCRIPT=path/NAME.kul -P run_golden.cmake
# A first line "% kulsh-options: ..." gives the shell's options. Another
# program runs a script the same way, its options before the script, in the
# script's folder and by its bare file name, so no path shows in its output:
#   cmake -DPROGRAM=path/program "-DPROGRAM_OPTIONS=--a --b" -DSCRIPT=... -P run_golden.cmake
# -DEXPECTED=folder reads the transcript from there instead of beside the
# script (for a script that lives elsewhere, as the tour does).
get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
file(STRINGS "${SCRIPT}" first LIMIT_COUNT 1)
set(options "")
set(run "${SCRIPT}")
set(workdir "${CMAKE_CURRENT_BINARY_DIR}") # where cmake -P runs
if(DEFINED PROGRAM)
  set(KULSH "${PROGRAM}")
  separate_arguments(options UNIX_COMMAND "${PROGRAM_OPTIONS}")
  get_filename_component(run "${SCRIPT}" NAME)
  set(workdir "${dir}")
elseif(first MATCHES "^% kulsh-options: (.*)$")
  separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND "${KULSH}" ${options} "${run}" WORKING_DIRECTORY "${workdir}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(DEFINED EXPECTED)
  set(dir "${EXPECTED}")
endif()
if(UPDATE) # -DUPDATE=ON writes the transcript instead of comparing it
  file(WRITE "${dir}/${name}.out" "${out}")
  file(WRITE "${dir}/${name}.err" "${err}")
  file(WRITE "${dir}/${name}.status" "${status}\n")
endif()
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

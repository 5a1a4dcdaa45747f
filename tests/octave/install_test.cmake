# Installs into a temporary prefix, moves the prefix, and runs the installed
# tour in Octave with only the installed adapter folder on its path; no file
# of that folder may name the build tree in its run path.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DOCTAVE_CLI=... -P install_test.cmake
set(first "${WORK_DIR}/installed")
set(moved "${WORK_DIR}/moved")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${first}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${first}" "${moved}")

set(folder "${moved}/lib/kulsympy/octave")
foreach(file kulsympy_gateway.mex libkul.so pyobject.m kulsympy_exit.m sympy__double2sym.m)
  if(NOT EXISTS "${folder}/${file}")
    message(FATAL_ERROR "the install lacks lib/kulsympy/octave/${file}")
  endif()
endforeach()
foreach(file kulsympy_gateway.mex libkul.so)
  execute_process(COMMAND readelf -d "${folder}/${file}" OUTPUT_VARIABLE dynamic
                  COMMAND_ERROR_IS_FATAL ANY)
  if(dynamic MATCHES "R(UN)?PATH[^\n]*\\[([^]\n]*)\\]")
    foreach(tree "${BUILD_DIR}" "${first}")
      string(FIND "${CMAKE_MATCH_2}" "${tree}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} has the run path ${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endif()
endforeach()

execute_process(
  COMMAND "${OCTAVE_CLI}" --no-gui --norc --no-history --no-window-system --quiet
          --path "${folder}" "${moved}/share/kulsympy/examples/tour.m"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err MATCHES "error:")
  message(FATAL_ERROR "the installed adapter ran the tour with status ${status}:\n${out}\n${err}")
endif()
message(STATUS "installed, moved and ran the tour in Octave")

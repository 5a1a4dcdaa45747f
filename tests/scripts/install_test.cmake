# Installs both components into a temporary prefix, moves the prefix, and runs
# the installed kulsh on the installed tour from another directory; no
# installed file may name the build tree. With OCTAVE_CLI, the installed
# Octave adapter runs the installed tour.m the same way.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... [-DOCTAVE_CLI=...] -P install_test.cmake
set(first "${WORK_DIR}/installed")
set(moved "${WORK_DIR}/moved")
set(elsewhere "${WORK_DIR}/elsewhere")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${elsewhere}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${first}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${first}" "${moved}")

set(expected bin/kulsh lib/kulsympy/main.so lib/kulsympy/libkul.so lib/kulsympy/libkulPython.so
    share/kulsympy/examples/tour.kul share/doc/kulsympy/README.md share/doc/kulsympy/LICENSE
    share/doc/kulsympy/doc/symbolic.md)
set(linked bin/kulsh lib/kulsympy/main.so lib/kulsympy/libkul.so lib/kulsympy/libkulPython.so)
if(OCTAVE_CLI)
  list(APPEND expected lib/kulsympy/octave/__kulsympy__.oct lib/kulsympy/octave/libkul.so
       lib/kulsympy/octave/PKG_ADD lib/kulsympy/octave/PKG_DEL lib/kulsympy/octave/@pyobject/isequal.m)
  list(APPEND linked lib/kulsympy/octave/__kulsympy__.oct lib/kulsympy/octave/libkul.so)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${moved}/${file}")
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/run_paths.cmake)
list(TRANSFORM linked PREPEND "${moved}/")
check_run_paths("${linked}" "${BUILD_DIR};${first}")

# The installed kulsh finds its main.so by its own place, from anywhere.
execute_process(
  COMMAND "${moved}/bin/kulsh" "${moved}/share/kulsympy/examples/tour.kul"
  WORKING_DIRECTORY "${elsewhere}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err MATCHES "error:")
  message(FATAL_ERROR "the installed kulsh ran the tour with status ${status}:\n${out}\n${err}")
endif()
if(OCTAVE_CLI)
  execute_process(
    COMMAND "${OCTAVE_CLI}" --no-gui --norc --no-history --no-window-system --quiet
            --path "${moved}/lib/kulsympy/octave" "${moved}/share/kulsympy/examples/tour.m"
    WORKING_DIRECTORY "${elsewhere}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR err MATCHES "error:")
    message(FATAL_ERROR "the installed Octave adapter ran the tour with status ${status}:\n${out}\n${err}")
  endif()
endif()
message(STATUS "installed, moved and ran the tour from ${elsewhere}")

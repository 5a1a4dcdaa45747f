# The Octave package as a user meets it, with nothing of the machine changed
# (a temporary HOME and TMPDIR). It writes the archive from the source tree;
# then, each in a new Octave session started in another directory with
# nothing on Octave's path,
#  - pkg install with CMake, the compiler, Python's embedding library or SymPy
#    missing stops with the messages of octave_package/refusals.out;
#  - `pkg install -local` installs it, main.so in the package's folder;
#  - examples/tour.m, run after `pkg load kulsympy`, prints
#    tests/golden/tour.m.out;
#  - octave_package/session.m (load, which main.so, describe, unload) prints
#    octave_package/session.out;
#  - `pkg uninstall -local kulsympy` leaves no file behind.
# In the transcripts the package's folder reads "<adapter folder>" (the
# golden tour is what `octave-cli --path build/octave examples/tour.m` prints,
# with build/octave so replaced), the interpreter "<python>" and the version
# "VERSION"; nothing may reach standard error.
#   cmake -DSOURCE_DIR=... -DVERSION=... -DWORK_DIR=... -DOCTAVE_CLI=... -DPYTHON=...
#         [-DUPDATE=ON] -P octave_package_test.cmake
# -DUPDATE=ON writes the transcripts from this run instead of comparing them.
set(archive "${WORK_DIR}/kulsympy-${VERSION}.tar.gz")
set(home "${WORK_DIR}/home")
set(tmp "${WORK_DIR}/tmp")
set(elsewhere "${WORK_DIR}/elsewhere")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${home}" "${tmp}" "${elsewhere}")

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SOURCE_DIR} -DVERSION=${VERSION}
                        -DARCHIVE=${archive} -DPYTHON=${PYTHON}
                        -P "${SOURCE_DIR}/kulhost/octave/package/make_archive.cmake"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Python's per-user packages stay where they are (they are found through HOME).
execute_process(COMMAND "${PYTHON}" -c "import site; print(site.getuserbase())"
                OUTPUT_VARIABLE user_base OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# octave(CODE [VARIABLE=VALUE...]): runs CODE in a new session in
# ${elsewhere}, with the temporary HOME and the environment given; sets
# status, output and errors.
function(octave code)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME
            "HOME=${home}" "TMPDIR=${tmp}" "PYTHONUSERBASE=${user_base}" ${ARGN}
            "${OCTAVE_CLI}" --no-gui --norc --no-history --no-window-system --quiet --eval "${code}"
    WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE status_ OUTPUT_VARIABLE output_ ERROR_VARIABLE errors_)
  set(status "${status_}" PARENT_SCOPE)
  set(output "${output_}" PARENT_SCOPE)
  set(errors "${errors_}" PARENT_SCOPE)
endfunction()
# octave_ok(CODE): the same, and the test fails unless Octave's status is 0.
macro(octave_ok code)
  octave("${code}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Octave ran `${code}` with status ${status}:\n${output}\n${errors}")
  endif()
endmacro()

# compare(NAME OUTPUT ERRORS GOLDEN): OUTPUT, with the package's folder (once
# installed), the interpreter and the version replaced, must be GOLDEN's text,
# and ERRORS must be empty.
function(compare name output errors golden)
  if(DEFINED folder)
    string(REPLACE "${folder}" "<adapter folder>" output "${output}")
  endif()
  string(REPLACE "${PYTHON}" "<python>" output "${output}")
  string(REPLACE "${VERSION}" "VERSION" output "${output}")
  if(UPDATE)
    file(WRITE "${golden}" "${output}")
  endif()
  file(READ "${golden}" expected)
  if(NOT output STREQUAL expected OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${name} differs from ${golden}\n--- expected\n${expected}\n--- got\n${output}\n"
                        "--- standard error\n${errors}")
  endif()
endfunction()

# A missing piece stops pkg install with a line that names it (pkg shows the
# configure script's output): no CMake, no C++ compiler, no embedding library
# of Python (an interpreter that says its headers are elsewhere), no SymPy,
# a SymPy older than the oldest supported.
set(fakes "${WORK_DIR}/fakes")
file(WRITE "${fakes}/no_sympy/sympy.py" "raise ImportError('no SymPy here')\n")
file(WRITE "${fakes}/old_sympy/sympy.py" "__version__ = '1.10.1'\n")
file(WRITE "${fakes}/no_headers/sitecustomize.py" [[
import sysconfig
paths = sysconfig.get_paths
sysconfig.get_paths = lambda *args, **kwargs: dict(paths(*args, **kwargs), include="/nonexistent")
]])
set(refusals "")
foreach(lack "CMAKE=/nonexistent/cmake" "CXX=/nonexistent/c++"
             "PYTHONPATH=${fakes}/no_headers" "PYTHONPATH=${fakes}/no_sympy"
             "PYTHONPATH=${fakes}/old_sympy")
  octave("pkg install -local '${archive}'" "PYTHON=${PYTHON}" "${lack}")
  if(status EQUAL 0)
    message(FATAL_ERROR "pkg install went ahead with ${lack}:\n${output}\n${errors}")
  endif()
  string(APPEND refusals "${output}")
endforeach()
compare(refusals "${refusals}" "" "${CMAKE_CURRENT_LIST_DIR}/../octave_package/refusals.out")

octave_ok("pkg install -local '${archive}'")
# The package's one folder on the path holds main.so.
file(GLOB_RECURSE plugins "${home}/*/main.so")
list(LENGTH plugins count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the installed package has ${count} main.so (${plugins}):\n${output}\n${errors}")
endif()
get_filename_component(folder "${plugins}" DIRECTORY)
# Nothing there reaches into the tree pkg built it in (under TMPDIR).
include(${CMAKE_CURRENT_LIST_DIR}/run_paths.cmake)
file(GLOB libraries "${folder}/*.so" "${folder}/*.oct" "${folder}/*.mex")
check_run_paths("${libraries}" "${tmp}")

octave_ok("pkg load kulsympy; source('${SOURCE_DIR}/examples/tour.m')")
compare(tour "${output}" "${errors}" "${SOURCE_DIR}/tests/golden/tour.m.out")
octave_ok("source('${CMAKE_CURRENT_LIST_DIR}/../octave_package/session.m')")
compare(session "${output}" "${errors}" "${CMAKE_CURRENT_LIST_DIR}/../octave_package/session.out")

octave_ok("pkg uninstall -local kulsympy")
file(GLOB_RECURSE left LIST_DIRECTORIES false "${home}/*" "${tmp}/*")
file(GLOB_RECURSE ours "${home}/*kulsympy*")
if(left OR ours)
  message(FATAL_ERROR "after pkg uninstall, there remain:\n${left}\n${ours}\n${output}\n${errors}")
endif()
message(STATUS "installed, toured and uninstalled the package ${archive}")

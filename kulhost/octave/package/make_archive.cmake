# Writes the Octave package archive from the source tree:
#   cmake -DSOURCE_DIR=... -DVERSION=... -DARCHIVE=.../kulsympy-VERSION.tar.gz -DPYTHON=... -P make_archive.cmake
# Octave's layout: kulsympy-VERSION/ holds DESCRIPTION, COPYING (the licence)
# and INDEX, and src/, where `pkg install` runs ./configure and make. src/ is
# this project's CMake tree cut down to the plug-in, the Python bridge and the
# Octave adapter (no tests, benchmarks or shell). Its files are the ones git
# knows in those folders (tracked, or new and not ignored), so nothing of a
# build or an editor comes along; without git, every file in them.
cmake_minimum_required(VERSION 3.25)

set(shipped CMakeLists.txt LICENSE README.md doc cmake host plugin convert commands
    kulhost/kul kulhost/python kulhost/octave examples)
set(here ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(archive_dir "${ARCHIVE}" DIRECTORY)
set(stage "${archive_dir}/octave-package-stage")
set(top "kulsympy-${VERSION}")
file(REMOVE_RECURSE "${stage}")

find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT}" ls-files --cached --others --exclude-standard -- ${shipped}
    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" files "${listed}")
else()
  set(files "")
  foreach(entry IN LISTS shipped)
    if(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
      file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${entry}/*")
      list(APPEND files ${found})
    else()
      list(APPEND files "${entry}")
    endif()
  endforeach()
endif()
foreach(file IN LISTS files)
  # A file deleted but not yet committed stays out.
  if(EXISTS "${SOURCE_DIR}/${file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${file}")
    get_filename_component(folder "${file}" DIRECTORY)
    file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${stage}/${top}/src/${folder}")
  endif()
endforeach()

# What pkg reads and runs: the description, the licence, the function index,
# and the build steps in src/.
string(TIMESTAMP DATE "%Y-%m-%d" UTC) # SOURCE_DATE_EPOCH, when set, fixes it
configure_file("${here}/DESCRIPTION.in" "${stage}/${top}/DESCRIPTION" @ONLY)
configure_file("${SOURCE_DIR}/LICENSE" "${stage}/${top}/COPYING" COPYONLY)
configure_file("${here}/INDEX" "${stage}/${top}/INDEX" COPYONLY)
# The sym functions, read from their table by the build's Python.
execute_process(COMMAND "${PYTHON}" "${here}/write_index.py" "${SOURCE_DIR}/kulhost/octave/sym"
                OUTPUT_VARIABLE sym_index COMMAND_ERROR_IS_FATAL ANY)
file(APPEND "${stage}/${top}/INDEX" "${sym_index}")
file(COPY "${here}/configure" "${here}/Makefile" DESTINATION "${stage}/${top}/src")

file(REMOVE "${ARCHIVE}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar czf "${ARCHIVE}" "${top}"
                WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")
message(STATUS "Octave package: ${ARCHIVE}")

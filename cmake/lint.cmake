# Lints our C and C++ sources: clang-format --dry-run -Werror over every file
# in the source folders, and clang-tidy (with .clang-tidy) over each of those
# that the build compiles. New files in these folders are covered by the glob.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DRUN_CLANG_TIDY=... -DCLANG_TIDY=...
#         -DCLANG_FORMAT=... -DJOBS=8 -P lint.cmake
cmake_minimum_required(VERSION 3.25)

set(folders plugin convert commands host kulhost tests bench)

set(globs "")
foreach(folder IN LISTS folders)
  foreach(extension c cpp h hpp)
    list(APPEND globs "${SOURCE_DIR}/${folder}/*.${extension}")
  endforeach()
endforeach()
file(GLOB_RECURSE sources LIST_DIRECTORIES false ${globs})
list(SORT sources)

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${sources} RESULT_VARIABLE format_failed)

# clang-tidy runs on the translation units the compile database lists; the
# headers are checked through them (HeaderFilterRegex).
file(READ "${BUILD_DIR}/compile_commands.json" database)
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")
set(compiled "")
foreach(i RANGE ${last})
  string(JSON file GET "${database}" ${i} file)
  file(REAL_PATH "${file}" file BASE_DIRECTORY "${BUILD_DIR}")
  list(APPEND compiled "${file}")
endforeach()

set(patterns "")
set(unlinted "")
foreach(source IN LISTS sources)
  if(NOT source MATCHES "\\.(c|cpp)$")
    continue()
  endif()
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
  # Octave 7's C++ headers do not parse under clang 14 with libstdc++ 12
  # (symscope.h fills a vector of a type it has only declared), so the
  # Octave adapter and the benchmark's empty oct-file, written on them, are
  # checked by clang-format and g++'s warnings only.
  if(NOT source IN_LIST compiled OR relative MATCHES "^(kulhost/octave/|bench/octave_)")
    list(APPEND unlinted "${relative}")
    continue()
  endif()
  string(REGEX REPLACE "([.+])" "\\\\\\1" escaped "${source}")
  list(APPEND patterns "^${escaped}$")
endforeach()
if(unlinted)
  message(STATUS "not compiled in this build, so checked by clang-format only: ${unlinted}")
endif()

execute_process(
  COMMAND "${RUN_CLANG_TIDY}" -quiet -p "${BUILD_DIR}" -j ${JOBS} -clang-tidy-binary "${CLANG_TIDY}"
          ${patterns}
  RESULT_VARIABLE tidy_failed)

if(format_failed OR tidy_failed)
  message(FATAL_ERROR "lint: clang-format ${format_failed}, clang-tidy ${tidy_failed} (0 is clean)")
endif()
list(LENGTH sources formatted)
list(LENGTH patterns tidied)
message(STATUS "lint: ${formatted} files formatted, ${tidied} translation units without findings")

# check_run_paths(FILES TREES): fails when the run path (RPATH or RUNPATH) of
# one of FILES names a folder inside one of TREES, such as the build tree an
# installed library must no longer reach.
function(check_run_paths files trees)
  foreach(file IN LISTS files)
    execute_process(COMMAND readelf -d "${file}" OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
    if(dynamic MATCHES "R(UN)?PATH[^\n]*\\[([^]\n]*)\\]")
      set(path "${CMAKE_MATCH_2}")
      foreach(tree IN LISTS trees)
        string(FIND "${path}" "${tree}" at)
        if(NOT at EQUAL -1)
          message(FATAL_ERROR "${file} has the run path ${path}")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

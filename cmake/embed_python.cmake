# Python sources the libraries embed:
#   kulsympy_embed_python(TARGET MODULE FILE [SHOWN])
# compiles FILE into TARGET as the null-terminated byte array
# kulpy_embedded_MODULE[] (with kulpy_embedded_MODULE_file, FILE's name for
# tracebacks, or SHOWN, e.g. a package's kulsym/errors.py) and its code object
# as the build's Python compiled it (kulpy_embedded_MODULE_code[] of
# kulpy_embedded_MODULE_code_size bytes, see embed_python.py), written anew
# whenever FILE changes.
set(KULSYMPY_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_python.py")
function(kulsympy_embed_python target module file)
  get_filename_component(input "${file}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${module}.cpp")
  get_filename_component(shown "${file}" NAME)
  if(ARGC GREATER 3)
    set(shown "${ARGV3}")
  endif()
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${Python3_EXECUTABLE}" -B "${KULSYMPY_EMBED_SCRIPT}" ${module} ${input} ${output} ${shown}
    DEPENDS "${input}" "${KULSYMPY_EMBED_SCRIPT}"
    COMMENT "Embedding ${module} from ${file}" VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

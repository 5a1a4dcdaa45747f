# Python sources the libraries embed. As a function, included by CMakeLists:
#   kulsympy_embed_python(TARGET MODULE FILE [SHOWN])
# compiles FILE into TARGET as the null-terminated byte array
# kulpy_embedded_MODULE[] (with kulpy_embedded_MODULE_file, FILE's name for
# tracebacks, or SHOWN, e.g. a package's kulsym/errors.py), written anew
# whenever FILE changes. As a script it writes that source:
#   cmake -DMODULE=... -DINPUT=... -DOUTPUT=... [-DSHOWN=...] -P embed_python.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
         "\\1\n" bytes "${bytes}")
  get_filename_component(name "${INPUT}" NAME)
  if(DEFINED SHOWN)
    set(name "${SHOWN}")
  endif()
  file(WRITE "${OUTPUT}.tmp"
    "// Written by the build from ${name}: edit that file, not this one.\n"
    "extern const char kulpy_embedded_${MODULE}[];\n"
    "extern const char kulpy_embedded_${MODULE}_file[];\n"
    "const char kulpy_embedded_${MODULE}[] = {\n${bytes}0};\n"
    "const char kulpy_embedded_${MODULE}_file[] = \"${name}\";\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(KULSYMPY_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
function(kulsympy_embed_python target module file)
  get_filename_component(input "${file}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${module}.cpp")
  set(shown "")
  if(ARGC GREATER 3)
    set(shown "-DSHOWN=${ARGV3}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DMODULE=${module} -DINPUT=${input} -DOUTPUT=${output} ${shown}
            -P "${KULSYMPY_EMBED_SCRIPT}"
    DEPENDS "${input}" "${KULSYMPY_EMBED_SCRIPT}"
    COMMENT "Embedding ${module} from ${file}" VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

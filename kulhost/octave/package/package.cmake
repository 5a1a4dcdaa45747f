# The Octave package: an archive in Octave's own layout, which `pkg install`
# builds from source with the user's compiler, Octave and Python:
#   cmake --build build --target octave-package   writes build/kulsympy-VERSION.tar.gz
# The archive is made from the source tree (make_archive.cmake), not from this
# build, so it carries nothing of this machine.

# What the package's build (its src/Makefile) installs, flat, into the folder
# pkg puts on Octave's path: the whole of the adapter's folder but the build
# stamps, main.so and the Python bridge. The adapter looks for main.so beside
# itself first, and its libraries find each other by $ORIGIN. Never part of a
# plain `cmake --install`.
if(KULSYMPY_OCTAVE)
  install(DIRECTORY ${KULSYMPY_OCTAVE_DIR}/ DESTINATION . COMPONENT octave_package EXCLUDE_FROM_ALL
    USE_SOURCE_PERMISSIONS PATTERN "*.stamp" EXCLUDE)
  install(TARGETS main kulPython LIBRARY DESTINATION . COMPONENT octave_package EXCLUDE_FROM_ALL)
endif()

set(KULSYMPY_OCTAVE_PACKAGE ${PROJECT_BINARY_DIR}/kulsympy-${PROJECT_VERSION}.tar.gz)
add_custom_target(octave-package
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DPYTHON=${Python3_EXECUTABLE}
          -DARCHIVE=${KULSYMPY_OCTAVE_PACKAGE} -P ${CMAKE_CURRENT_LIST_DIR}/make_archive.cmake
  COMMENT "Octave package ${KULSYMPY_OCTAVE_PACKAGE}" VERBATIM)

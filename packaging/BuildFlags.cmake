# The distribution's compiler and linker flags, for the programs and the tests alike:
# dpkg-buildflags with every hardening feature (stack protector, _FORTIFY_SOURCE, format
# checks, -z relro -z now). The optimisation level stays the build type's and no debug
# information is added (the package is stripped). No build-machine path in the objects: the
# source and build folders are mapped to relative names, so two folders build the same bytes.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT (KELVORA_SANITIZE OR KELVORA_FUZZ))
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9sg]?|-ffile-prefix-map=.*)$")
    set(KELVORA_DEB_${kind} ${flags})
  endforeach()
  # _FORTIFY_SOURCE needs the optimiser: a Debug build goes without it.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(FILTER KELVORA_DEB_CPPFLAGS EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  add_compile_options(${KELVORA_DEB_CPPFLAGS} ${KELVORA_DEB_CXXFLAGS})
  add_link_options(${KELVORA_DEB_LDFLAGS})
endif()
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)

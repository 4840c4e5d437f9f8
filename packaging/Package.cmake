# The Debian package (scripts/package): CPack's DEB generator packs what `cmake --install`
# installs from this build, under /usr. With SOURCE_DATE_EPOCH set (the time of the last
# commit: scripts/package sets it) every file of the package carries that time. The dependencies are computed from the binaries by
# dpkg-shlibdeps; libasound and libjack are loaded at run time, so they are recommended.
# No maintainer scripts: the desktop, icon and manual caches are refreshed by the file
# triggers of the packages that own them.

# Manual pages and the changelog, compressed as Debian installs them (no name, no time).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(KELVORA_COMPRESSED)
foreach(src data/kelvora.1 data/kelvora-tool.1 packaging/changelog)
  get_filename_component(name ${src} NAME)
  set(out ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
                     COMMAND sh -c "${GZIP_PROGRAM} -9n -c '${PROJECT_SOURCE_DIR}/${src}' > '${out}'"
                     DEPENDS ${PROJECT_SOURCE_DIR}/${src} VERBATIM)
  list(APPEND KELVORA_COMPRESSED ${out})
endforeach()
add_custom_target(kelvora_docs ALL DEPENDS ${KELVORA_COMPRESSED})

install(FILES ${PROJECT_BINARY_DIR}/compressed/kelvora.1.gz ${PROJECT_BINARY_DIR}/compressed/kelvora-tool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvora)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kelvora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kelvora developers")
set(CPACK_PACKAGE_CONTACT "The Kelvora developers <maintainers@users.noreply.c-seed-30394083.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs (message box buttons, file dialogs) in the chosen language; the Qt
# libraries themselves come from the shared-library dependencies.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2, libjack-jackd2-0 | libjack-0.125")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control and librarian for the KORG i5M and i5S arranger")
# The summary above comes first; the lines below are the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelvora lists the arrangement, style and program files of the KORG i5M sound
module and the i5S keyboard, decodes every parameter of an arrangement and
sends arrangements, styles and programs to the instrument as MIDI
system-exclusive dumps. An arrangement is edited while each change is sent to
the instrument at once; arrangements are copied with their styles between
files and found again through the program's own arrangement database. It
plays notes and chords from an on-screen keyboard and prints lists and tables
of a file.

It works with ALSA sequencer and JACK MIDI ports. The package also holds
kelvora-tool, which runs the same file and message operations from the
command line.")
include(CPack)

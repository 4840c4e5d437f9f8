# The Windows build without Qt (KELVORA_WINDOWS, cross-compiled with mingw-w64 through
# cmake/mingw-w64-x86_64.cmake): the standard C++ layers above, kelvora-tool.exe without
# print, and the core and tool tests, which run under wine64 (scripts/test-windows).
# Included by CMakeLists.txt after the core libraries.

# One file to copy: the C++ and thread run-time libraries linked in.
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(kelvora_core INTERFACE)
target_link_libraries(kelvora_core INTERFACE
  kelvora_backends kelvora_setup kelvora_arrangements kelvora_globalparams kelvora_keyboard
  kelvora_newfile kelvora_printing kelvora_library)

# The tool: its Qt files (the printouts, Qt's folder lock) give way to their NoQt twins.
file(GLOB TOOL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/tool/*.cpp)
list(FILTER TOOL_SOURCES EXCLUDE REGEX "/(PrintCommand|FolderLock)\\.cpp$")
add_executable(kelvora-tool ${TOOL_SOURCES})
target_link_libraries(kelvora-tool PRIVATE kelvora_arrangements kelvora_backends kelvora_library kelvora_setup)
kelvora_include_root(kelvora-tool tool PRIVATE)

install(TARGETS kelvora-tool RUNTIME DESTINATION bin)

if(NOT KELVORA_TESTS)
  return()
endif()
enable_testing()

# GoogleTest from the sources Debian's googletest package ships.
set(KELVORA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELVORA_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The test files of what Windows has not: the ALSA and JACK back-ends (alsa_send, alsa,
# bridged, jack_ports, jack_cycle), shared libraries by their Linux names (shared_library;
# ports: the missing libasound/libjack notices), Qt (print), fork (folderlock), the POSIX
# data folder (datahome; the Windows one: datahome_wintest).
set(KELVORA_LINUX_TESTS "/(alsa_send|alsa|bridged|jack_ports|jack_cycle|ports|shared_library|folderlock|print|datahome)_test\\.cpp$")

# Under wine: no diagnostics, and no sound drivers (a machine without MIDI devices, as the
# build machines are; the tests that need devices use a stand-in winmm).
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(KELVORA_HOST_DRIVE "Z:")
  set(KELVORA_WINE_QUIET "WINEDEBUG=-all;WINEDLLOVERRIDES=winealsa.drv,wineoss.drv,winepulse.drv=d")
endif()

# The tests that need what only POSIX has: a file size limit or an unprivileged user (the
# failed-write cases), or the shell script scripts/prepare-data (Db.StartFolder...).
set(KELVORA_POSIX_ONLY_test_tool "Db.StartFolderGetsADatabaseOnlyWhenItHasNone")
set(KELVORA_POSIX_ONLY_test_formats
  "AtomicSave.FailedWriteKeepsTheOldFile:AtomicSave.ReadOnlyFolderKeepsTheOldFile:Settings.FailedWriteKeepsTheOldFile:ArrFileRead.UnreadableFileIsAReadError")

add_custom_target(core_tests)
add_dependencies(core_tests kelvora-tool)
file(GLOB SUPPORT_CORE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER SUPPORT_CORE EXCLUDE REGEX "/support/ui")
file(GLOB SUBSYSTEM_DIRS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
foreach(dir ${SUBSYSTEM_DIRS})
  get_filename_component(sub ${dir} NAME)
  # *_wintest.cpp: what only Windows has (its records, its MIDI system).
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_wintest.cpp)
  list(FILTER tests EXCLUDE REGEX "${KELVORA_LINUX_TESTS}")
  if(NOT IS_DIRECTORY ${dir} OR sub MATCHES "^(support|e2e|fuzz)$" OR NOT tests)
    continue()
  endif()
  add_executable(test_${sub} ${tests} ${SUPPORT_CORE})
  target_include_directories(test_${sub} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${sub} PRIVATE kelvora_core GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(core_tests test_${sub})
  # ctest runs each one through CMAKE_CROSSCOMPILING_EMULATOR (wine64), where the
  # machine's files are on drive Z:.
  if(KELVORA_POSIX_ONLY_test_${sub})
    add_test(NAME test_${sub} COMMAND test_${sub} --gtest_filter=-${KELVORA_POSIX_ONLY_test_${sub}})
  else()
    add_test(NAME test_${sub} COMMAND test_${sub})
  endif()
  set_tests_properties(test_${sub} PROPERTIES ENVIRONMENT
    "KELVORA_TEST_SRC=${KELVORA_HOST_DRIVE}${PROJECT_SOURCE_DIR};KELVORA_TOOL=${KELVORA_HOST_DRIVE}$<TARGET_FILE:kelvora-tool>;${KELVORA_WINE_QUIET}")
endforeach()

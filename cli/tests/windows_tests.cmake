# yanchuan-file.exe as a user or a script on Windows runs it, through pipes and
# a pseudo console, under Wine; the Linux build's files and its own both ways.
set(wine_tool "Z:$<TARGET_FILE:yanchuan-file>")
# It takes the registry's want of a stick for none plugged: not while the
# device list's tests plug theirs.
yc_add_test(NAME filecli_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/yanchuan_file_exe_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/format_vectors_exe_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/command_options_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/progress_line_test.cpp
  LIBS yc_filecli
  PROPERTIES RESOURCE_LOCK wine_usb_devices)
target_compile_definitions(filecli_tests PRIVATE YC_FILE_TOOL="${wine_tool}"
                           YC_FORMAT_DATA="${YC_WINE_SOURCE_DIR}/fileprot/tests/data")
add_dependencies(filecli_tests yanchuan-file)

# Typed on a console: a pseudo console, on which the launcher starts the tool
# with the console's own handles for its standard streams.
add_executable(console_launcher ${CMAKE_CURRENT_LIST_DIR}/console_launcher.cpp)
yc_add_test(NAME filecli_console_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_password_test.cpp
  LIBS yc_filecli)
# Pseudo consoles came with Windows 10 1809.
target_compile_definitions(filecli_console_tests PRIVATE YC_FILE_TOOL="${wine_tool}" _WIN32_WINNT=0x0A00
                           NTDDI_VERSION=0x0A000006)
add_dependencies(filecli_console_tests yanchuan-file console_launcher)

# The two builds read each other's files: run on this machine, the Linux tool
# directly, this one under Wine.
set(YC_LINUX_FILE_TOOL ${PROJECT_SOURCE_DIR}/build/bin/yanchuan-file CACHE FILEPATH
    "The Linux build's yanchuan-file, whose files this build must read and which must read this build's")
add_test(NAME FilesAcrossBuilds.EachBuildReadsTheOthersFilesWholeAndInPieces
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/files_across_builds.sh ${YC_LINUX_FILE_TOOL}
          ${PROJECT_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:yanchuan-file>)
set_tests_properties(FilesAcrossBuilds.EachBuildReadsTheOthersFilesWholeAndInPieces PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 600)

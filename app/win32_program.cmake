# The program on Windows, over plain Win32 controls. The delivered password
# file lies beside the program; the web panel's page is compiled in as an HTML
# resource, which the browser control reads as res://yanchuan.exe/w5a.html.
target_compile_definitions(yc_app PRIVATE YC_DELIVERED_DATA_FROM_PROGRAM="." YC_WEB_PANEL_URL="res://yanchuan.exe/w5a.html")

add_executable(yanchuan WIN32 win32_main.cpp win32_program.rc)
target_compile_definitions(yanchuan PRIVATE UNICODE _UNICODE)
target_link_options(yanchuan PRIVATE -municode)
target_link_libraries(yanchuan PRIVATE yc_app yc_command_options yc_win32_gui yc_win32_shell yc_win32_desktop
                      yc_system_data yc_system_crypto yc_setupapi)
# The program's folder is where it finds its delivered password file.
set_target_properties(yanchuan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${YC_PROGRAM_DIR})
add_dependencies(yanchuan yc_delivered_password_file)

# The installer, built and run in a Wine prefix of its own, on the X display.
add_test(NAME WindowsInstaller.InstallsStartsAndUninstalls
  COMMAND bash ${PROJECT_SOURCE_DIR}/desktop/windows/tests/installer_test.sh ${PROJECT_SOURCE_DIR} ${YC_PROGRAM_DIR}
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(WindowsInstaller.InstallsStartsAndUninstalls PROPERTIES LABELS gui TIMEOUT 300)

# The program's own window, opened and closed under the X display.
file(RELATIVE_PATH program_from_tests ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${YC_PROGRAM_DIR}/yanchuan.exe)
yc_add_test(NAME win32_program_window_tests
  SOURCES tests/win32_program_window_test.cpp
  LABEL gui)
target_compile_definitions(win32_program_window_tests PRIVATE UNICODE _UNICODE YC_PROGRAM_FROM_TESTS="${program_from_tests}")
add_dependencies(win32_program_window_tests yanchuan)

add_subdirectory(tests/win32)

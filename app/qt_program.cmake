# The program on Linux, over Qt. An installed program's delivered data lie in
# share/yanchuan; the web panel's page is compiled in and served as
# qrc:///esw/w5a.html.
find_package(Qt6 REQUIRED COMPONENTS Core)

file(RELATIVE_PATH YC_DELIVERED_DATA_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${YC_INSTALL_FULL_DATA_DIR})
target_compile_definitions(yc_app PRIVATE YC_DELIVERED_DATA_FROM_PROGRAM="${YC_DELIVERED_DATA_FROM_PROGRAM}"
                                          YC_WEB_PANEL_URL="qrc:///esw/w5a.html")
target_link_libraries(yc_app PRIVATE Qt6::Core)
qt_add_resources(yc_app web_panel
  PREFIX "/"
  BASE webpanel
  FILES webpanel/esw/w5a.html
)

add_executable(yanchuan main.cpp)
target_link_libraries(yanchuan PRIVATE yc_app yc_qt yc_posix yc_system_crypto yc_udev)
# The program's folder is where it finds its password file and output folders.
set_target_properties(yanchuan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${YC_PROGRAM_DIR})
add_dependencies(yanchuan yc_delivered_password_file yc_output_folders)
install(TARGETS yanchuan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

add_subdirectory(tests)

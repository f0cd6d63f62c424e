# The program: its wiring, the main window's frame, the settings, the web panel page.
find_package(Qt6 REQUIRED COMPONENTS Core)

add_library(yc_app STATIC
  command_line.cpp
  defaults.cpp
  data_places.cpp
  frame.cpp
  path_opener.cpp
  program.cpp
  wiring.cpp
)
file(RELATIVE_PATH YC_DELIVERED_DATA_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${YC_INSTALL_FULL_DATA_DIR})
target_compile_definitions(yc_app PRIVATE YC_VERSION="${PROJECT_VERSION}" YC_INITIAL_FOLDER_PASSWORD="${YC_INITIAL_FOLDER_PASSWORD}"
                                          YC_DELIVERED_DATA_FROM_PROGRAM="${YC_DELIVERED_DATA_FROM_PROGRAM}")
target_link_libraries(yc_app PUBLIC yc_platform yc_forms yc_filepage yc_usbkey yc_folder PRIVATE yc_command_options Qt6::Core)
# The web panel's page is compiled in and served as qrc:///esw/w5a.html.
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

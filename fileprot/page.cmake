# The file page: its handlers over the protected file format.
add_library(yc_filepage STATIC
  file_page.cpp
  encrypt_file.cpp
  decrypt_file.cpp
  output_folders.cpp
)
target_link_libraries(yc_filepage PUBLIC yc_platform yc_fileformat)

# The tests make their faults with Linux's own means, and the end-to-end
# ones drive the Qt window.
if(WIN32)
  return()
endif()

# The delivered program folder holds the two default output folders, empty; the
# program itself never creates them.
add_custom_target(yc_output_folders ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory
          ${YC_PROGRAM_DIR}/已加密文件 ${YC_PROGRAM_DIR}/已解密文件)

yc_add_test(NAME filepage_tests
  SOURCES
    tests/filepage_small_handlers_test.cpp
    tests/filepage_encrypt_test.cpp
    tests/filepage_decrypt_test.cpp
    tests/filepage_replace_source_test.cpp
    tests/filepage_program_folder_test.cpp
    tests/filepage_large_file_test.cpp
  LIBS yc_filepage yc_fake yc_system_data yc_system_crypto)
add_dependencies(filepage_tests yc_output_folders)
target_compile_definitions(filepage_tests PRIVATE YC_PROGRAM_DIR="${YC_PROGRAM_DIR}")

# The real program's window under the X display; screenshots land in artifacts/.
find_package(Qt6 REQUIRED COMPONENTS Test)
yc_add_test(NAME filepage_e2e_tests
  SOURCES tests/filepage_e2e_test.cpp
  LIBS yc_app yc_qt yc_posix yc_system_crypto yc_fake Qt6::Test
  LABEL gui)
target_compile_definitions(filepage_e2e_tests PRIVATE YC_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")

# Protected files: their cipher chain, encrypting and decrypting whole or in
# pieces, over the platform interfaces and the format module only.
add_library(yc_fileformat STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cipher_chain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/work_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protected_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/piece_pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chain_pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_encryption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protected_file_reading.cpp
)
target_link_libraries(yc_fileformat PUBLIC yc_platform yc_format)

# The vectors and the reading run on both systems; the rest make their
# faults with Linux's own means (limits, children, mappings).
set(fileformat_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/tests/format_vectors_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/protected_file_reading_test.cpp)
set(format_data ${CMAKE_CURRENT_LIST_DIR}/tests/data)
if(WIN32)
  set(format_data ${YC_WINE_SOURCE_DIR}/fileprot/tests/data)
else()
  list(APPEND fileformat_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/tests/protected_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/protected_file_pieces_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/piece_pipeline_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/output_room_test.cpp)
endif()
yc_add_test(NAME fileformat_tests SOURCES ${fileformat_test_sources} LIBS yc_fileformat yc_system_crypto yc_system_data)
target_compile_definitions(fileformat_tests PRIVATE YC_FORMAT_DATA="${format_data}")

# Made the vectors under tests/data once; kept to remake them if the format changes.
add_executable(fileformat_make_vectors EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/tests/make_format_vectors.cpp)
target_link_libraries(fileformat_make_vectors PRIVATE yc_fileformat yc_system_crypto)

if(NOT WIN32)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()

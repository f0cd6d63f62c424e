# The protected file format and its cipher chain, over the platform interfaces only.
add_library(yc_fileformat STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cipher_chain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protected_file.cpp
)
target_link_libraries(yc_fileformat PUBLIC yc_platform)

if(TARGET yc_crypto)
  yc_add_test(NAME fileformat_tests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/tests/protected_file_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/format_vectors_test.cpp
    LIBS yc_fileformat yc_crypto
    ENV YC_FORMAT_DATA=${CMAKE_CURRENT_LIST_DIR}/tests/data
  )
endif()

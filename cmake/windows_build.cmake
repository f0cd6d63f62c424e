# What the Windows build takes that Linux finds installed: GoogleTest built
# from Debian's sources with the same compiler, linked statically like the programs.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Test data lie in this source tree, which Wine shows as drive Z:.
set(YC_WINE_SOURCE_DIR "Z:${PROJECT_SOURCE_DIR}")

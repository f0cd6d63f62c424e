# The program is built as Debian builds its own packages: with the hardening
# flags dpkg-buildflags gives (fortify, stack protector, format checks, relro,
# bindnow). The build type keeps its say on optimisation and debug data, and
# the paths compiled in stay as they are.
#
# A sanitizer build keeps its own checks: fortify's wrappers would take calls
# away from its interceptors. The Windows build has no dpkg to ask.
option(YC_DEBIAN_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ON)
if(NOT YC_DEBIAN_HARDENING OR CMAKE_CXX_FLAGS MATCHES "-fsanitize" OR WIN32)
  return()
endif()

find_program(YC_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(yc_debian_flags variable result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
            "DEB_${variable}_MAINT_STRIP=-g -O2" ${YC_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${result} "${flags}" PARENT_SCOPE)
endfunction()

yc_debian_flags(CPPFLAGS yc_cppflags)
yc_debian_flags(CXXFLAGS yc_cxxflags)
yc_debian_flags(LDFLAGS yc_ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${yc_cppflags} ${yc_cxxflags}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${yc_ldflags}")
endforeach()

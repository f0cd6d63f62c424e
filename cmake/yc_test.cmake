# yc_add_test(NAME name SOURCES ... LIBS ... [LABEL label] [PROPERTIES key value ...])
# Tests labelled "gui" take the X display one at a time.
# One GoogleTest executable per module, registered with ctest case by case.
include(GoogleTest)
function(yc_add_test)
  # One label only: test discovery cannot carry a list as a property value.
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(props ${T_PROPERTIES})
  if(T_LABEL)
    list(APPEND props LABELS ${T_LABEL})
  endif()
  # Windows of tests that run side by side on one display would cover each other.
  if(T_LABEL STREQUAL "gui")
    list(APPEND props RESOURCE_LOCK x_display)
  endif()
  # Under Wine each process start costs half a second, and a few hundred of
  # them at once now and then leave one hanging: there, ctest runs each
  # executable once, whole, through the emulator.
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600 ${props})
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()

# quor_add_test(<name> LABEL <label> [SOURCES <files...>] LIBS <targets...>)
# One GoogleTest executable (by default from the folder's *_test.cpp files); every test case becomes its own
# CTest test with a time limit and a label, so `ctest -L <label>` runs one subsystem.
include(GoogleTest)
find_package(GTest REQUIRED)

set(QUOR_TEST_TIMEOUT 60 CACHE STRING "Per-test time limit in seconds")

function(quor_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${QUOR_TEST_TIMEOUT} LABELS ${T_LABEL})
endfunction()

# quor_add_test(<name> LABEL <label> [SOURCES <files...>] LIBS <targets...>)
# One GoogleTest executable (by default from the *_test.cpp files of the folder and its subfolders), run by CTest as one test with a time
# limit and a label, so `ctest -L <label>` runs one subsystem. One process per executable rather than per case:
# start-up under the sanitizers costs more than most cases, and the suite must stay quick on two cores.
# A tree built without its tests (the library, examples and install a packager builds) needs no GoogleTest.
if(QUOR_TESTS)
  find_package(GTest REQUIRED)
endif()

set(QUOR_TEST_TIMEOUT 300 CACHE STRING "Per-executable time limit in seconds")

function(quor_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB_RECURSE T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${QUOR_TEST_TIMEOUT} LABELS ${T_LABEL})
endfunction()

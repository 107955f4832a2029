# quor_add_test(<name> LABEL <label> [SOURCES <files...>] LIBS <targets...> [PARTS <part> <filter>...]
#               [SHARDS <part>|rest <count>...])
# One GoogleTest executable (by default from the *_test.cpp files of the folder and its subfolders), run by CTest as one test with a time
# limit and a label, so `ctest -L <label>` runs one subsystem. One process per executable rather than per case:
# start-up under the sanitizers costs more than most cases, and the suite must stay quick on two cores. An executable
# whose run would take much of the limit on a busy machine runs in PARTS instead, each a test with the limit that ctest
# runs beside the others: <name>_<part> runs the cases its GoogleTest filter takes, <name> every case no part takes.
# A part (or the rest) whose cases are many and alike runs in SHARDS instead: <name>_<part>_<i>of<count> (<name>_<i>of
# <count> for the rest) runs every count-th of its cases, as GoogleTest shards them.
# A tree built without its tests (the library, examples and install a packager builds) needs no GoogleTest.
if(QUOR_TESTS)
  find_package(GTest REQUIRED)
endif()

# One limit for every test, the compiler and script runs among them: it ends a run that hangs, and a machine busy with
# other work may stretch any run well past its usual seconds.
set(QUOR_TEST_TIMEOUT 300 CACHE STRING "Per-test time limit in seconds")

# One run of <program> with <arguments...>, as the test <test>, or as <count> tests that each run one shard of it
# (a count that is empty or 1 runs it whole).
function(quor_add_test_run program test label count)
  if(count GREATER 1)
    foreach(shard RANGE 1 ${count})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${test}_${shard}of${count} COMMAND ${program} --gtest_brief=1 ${ARGN})
      set_tests_properties(${test}_${shard}of${count} PROPERTIES
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${test}_${shard}of${count})
    endforeach()
  else()
    add_test(NAME ${test} COMMAND ${program} --gtest_brief=1 ${ARGN})
    set(tests ${test})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${QUOR_TEST_TIMEOUT} LABELS ${label})
endfunction()

function(quor_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;PARTS;SHARDS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB_RECURSE T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # The shard count of each part; none given, it runs whole.
  set(shards ${T_SHARDS})
  while(shards)
    list(POP_FRONT shards part count)
    set(count_${part} ${count})
  endwhile()
  set(rest "")
  while(T_PARTS)
    list(POP_FRONT T_PARTS part filter)
    quor_add_test_run(${name} ${name}_${part} ${T_LABEL} "${count_${part}}" --gtest_filter=${filter})
    string(APPEND rest ":${filter}")
  endwhile()
  if(rest)
    string(SUBSTRING "${rest}" 1 -1 rest)
    set(rest --gtest_filter=-${rest})
  endif()
  quor_add_test_run(${name} ${name} ${T_LABEL} "${count_rest}" ${rest})
endfunction()

# quor_add_test_without_asan(<name> LABEL <label> SOURCES <files...> FOLDERS <folder libraries...> [LIBS <targets...>])
# A test program that forks while its other threads allocate. The allocator of gcc 12's AddressSanitizer takes no care
# of fork: a child could wait for good for a lock of it that another thread held at the fork. With the sanitizers the
# program is therefore built without AddressSanitizer (UndefinedBehaviorSanitizer stays), from its sources and those
# of the folder libraries it needs, every one of them named in FOLDERS, as those libraries are built with it.
function(quor_add_test_without_asan name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;FOLDERS;LIBS" ${ARGN})
  if(NOT QUOR_SANITIZE)
    quor_add_test(${name} LABEL ${T_LABEL} SOURCES ${T_SOURCES} LIBS ${T_FOLDERS} ${T_LIBS})
    return()
  endif()
  quor_add_test(${name} LABEL ${T_LABEL} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
  quor_build_without_asan(${name} FOLDERS ${T_FOLDERS})
endfunction()

# quor_build_without_asan(<target> [FOLDERS <folder libraries...>])
# Builds <target> without AddressSanitizer, with the sources of the folder libraries named in place of those libraries
# (which are built with it), and what they need from outside the project.
function(quor_build_without_asan target)
  cmake_parse_arguments(T "" "" "FOLDERS" ${ARGN})
  foreach(folder IN LISTS T_FOLDERS)
    target_sources(${target} PRIVATE $<TARGET_PROPERTY:${folder},SOURCES>)
    target_link_libraries(${target}
                          PRIVATE $<FILTER:$<TARGET_PROPERTY:${folder},INTERFACE_LINK_LIBRARIES>,EXCLUDE,^quor_>)
  endforeach()
  target_compile_options(${target} PRIVATE -fno-sanitize=address)
  target_link_options(${target} PRIVATE -fno-sanitize=address)
endfunction()

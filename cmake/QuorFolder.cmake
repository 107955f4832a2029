# quor_add_folder_library(<target> [LIBS <targets...>])
# The folder's *.cpp files (not those of subfolders) become one static library. Headers are included by
# their path from the repository root ("libquor/stack/stack.h").
function(quor_add_folder_library target)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${L_LIBS})
  set_property(GLOBAL APPEND PROPERTY QUOR_FOLDER_LIBRARIES ${target})
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, in name order.
function(quor_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# quor_add_folder_library(<target> [SUBFOLDERS <names...>] [LIBS <targets...>])
# The folder's *.cpp files, and those of the named subfolders (a folder split by concern that stays one
# library), become one static library; other subfolders are libraries of their own. Headers are included by
# their path from the repository root ("libquor/stack/stack.h").
function(quor_add_folder_library target)
  cmake_parse_arguments(L "" "" "SUBFOLDERS;LIBS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS L_SUBFOLDERS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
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

# Compiles a program's use of the public header with the headers put in front of it in each of the orders given,
# in one C or C++ standard with every warning an error, and fails naming each order that does not compile. Run with
# -DCOMPILER, -DLANGUAGE (c or c++), -DSTANDARD (c11, c++17, ...), -DINCLUDES (folders joined by |), -DSOURCE and
# -DORDERS (orders joined by |, each its headers joined by commas).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" includes "${INCLUDES}")
list(TRANSFORM includes PREPEND -I)
string(REPLACE "|" ";" orders "${ORDERS}")
set(failures "")
foreach(order IN LISTS orders)
  string(REPLACE "," ";" headers "${order}")
  list(TRANSFORM headers PREPEND "-include;")
  execute_process(COMMAND ${COMPILER} -x ${LANGUAGE} -std=${STANDARD} -Wall -Wextra -pedantic -Werror -fsyntax-only
                          ${includes} ${headers} ${SOURCE}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    string(APPEND failures "\n${order}:\n${out}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${STANDARD}: the headers do not compile in these orders:${failures}")
endif()
list(LENGTH orders count)
message(STATUS "${STANDARD}: the headers compile in all ${count} orders")

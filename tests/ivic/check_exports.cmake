# Fails unless the library exports exactly the entry points of the export map and the functions that the public
# header declares. Run with -DLIBRARY=<file> -DHEADER=<QUORDmm.h> -DEXPORT_MAP=<exports.map> -DNM=<nm>.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n ]+\n" exported "${symbols}")
list(TRANSFORM exported STRIP)
list(SORT exported)

file(READ ${EXPORT_MAP} map)
string(REGEX MATCHALL "\n +Dll[A-Za-z]+" intended "${map}")
list(TRANSFORM intended STRIP)
file(READ ${HEADER} header)
string(REGEX MATCHALL "ViStatus QUORDmm_[A-Za-z0-9_]+\\(" declared "${header}")
list(TRANSFORM declared REPLACE "^ViStatus (.*)\\($" "\\1")
list(APPEND intended ${declared})
list(SORT intended)

if(NOT exported STREQUAL intended)
  message(FATAL_ERROR "exported: ${exported}\nintended: ${intended}")
endif()
list(LENGTH exported count)
message(STATUS "${count} symbols exported, as intended")

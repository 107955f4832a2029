# An example whose output takes nothing: -DOUTPUT=closed (closed, as `>&-` leaves it), -DOUTPUT=full (`> /dev/full`)
# or, where the script makes it so, -DOUTPUT=unread (a pipe whose reader is gone). The example must then end with 1
# and the one line on stderr that says so.

# Sets <var> to the command <command...> run by a shell that closes its output or points it at a full device, as
# OUTPUT says, and `reason` to the text the example gives for it.
function(with_output_fault var)
  set(command ${ARGN})
  if(OUTPUT STREQUAL "closed")
    set(command sh -c [[exec "$0" "$@" >&-]] ${ARGN})
    set(reason "Bad file descriptor" PARENT_SCOPE)
  elseif(OUTPUT STREQUAL "full")
    set(command sh -c [[exec "$0" "$@" >/dev/full]] ${ARGN})
    set(reason "No space left on device" PARENT_SCOPE)
  elseif(OUTPUT STREQUAL "unread")
    set(reason "Broken pipe" PARENT_SCOPE)
  endif()
  set(${var} ${command} PARENT_SCOPE)
endfunction()

# Fails the run, once the folders <remove...> are removed, unless the example <name> ended with <result> 1 and printed
# the one line on <err> alone.
function(expect_output_refused name result out err)
  set(line "${name}: cannot write to the standard output: ${reason}\n")
  if(NOT result STREQUAL "1" OR NOT err STREQUAL line)
    if(ARGN)
      file(REMOVE_RECURSE ${ARGN})
    endif()
    message(FATAL_ERROR "its output ${OUTPUT}, the example ended with ${result} (wanted 1), or did not print the one "
                        "line '${line}' on stderr alone:\n${out}\n${err}")
  endif()
endfunction()

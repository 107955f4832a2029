# Runs the example program as the README does, with the system root in a fresh temporary folder, and fails unless
# it ends well, its first line says how it ran, and it printed its readings. Run with -DEXAMPLE=<program>:
# without arguments, simulated. With -DMODULE=<quor_paced_module> -DPACE_MILLISECONDS=<n> as well: given that
# emulated chassis' resource name, and -DOPTIONS=<text> after it when set; -DEXPECT=module (the default with a
# module) wants the module's own readings, -DEXPECT=simulated a simulated run. With -DOUTPUT=closed (its output
# closed, as `>&-` leaves it) or -DOUTPUT=full (`> /dev/full`) the run must end with 1 and the one line on stderr that
# says so, having closed its session (which the module, when there is one, checks).
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/output_faults.cmake)
with_output_fault(program ${EXAMPLE})

set(command ${program})
if(MODULE)
  set(command ${MODULE} ${PACE_MILLISECONDS} ${program} {resource})
  if(DEFINED OPTIONS)
    list(APPEND command ${OPTIONS})
  endif()
  if(NOT EXPECT)
    set(EXPECT module)
  endif()
else()
  set(EXPECT simulated)
endif()

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(ENV{QUORDMM_SYSTEM_ROOT} ${root})
execute_process(COMMAND ${command} WORKING_DIRECTORY ${root} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
file(REMOVE_RECURSE ${root})
message(STATUS "${out}${err}")
if(OUTPUT)
  expect_output_refused(${EXAMPLE} "${failed}" "${out}" "${err}")
  return()
endif()
if(failed)
  message(FATAL_ERROR "the example ended with ${failed}")
endif()

if(EXPECT STREQUAL "module")
  # The paced module's reading i of an acquisition reads 1 + i/1000 V: no simulated run prints these.
  set(says "that it measures with the module at the resource")
  set(first "DMM at TCPIP0::127\\.0\\.[0-9]+\\.[0-9]+::INSTR\n")
  set(readings "Reading: 1\\.000000 V\n")
  foreach(i RANGE 1 5)
    math(EXPR millivolts "${i} - 1")
    string(APPEND readings "Reading ${i} of 5: 1\\.00${millivolts}000 V\n")
  endforeach()
else()
  set(says "that it simulates")
  set(first "Simulated DMM\n")
  set(reading "[-0-9.]+")
  set(readings "Reading: ${reading} V\nReading 1 of 5: ${reading} V\n.*Reading 5 of 5: ${reading} V\n")
endif()
if(NOT out MATCHES "^${first}")
  message(FATAL_ERROR "the example's first line does not say ${says}")
endif()
if(NOT out MATCHES "^${first}${readings}$")
  message(FATAL_ERROR "the example did not print the readings of a ${EXPECT} run (${says})")
endif()

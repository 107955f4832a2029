# Runs the example program as the README does, with the system root in a fresh temporary folder, and fails unless
# it ends well having printed its readings. Run with -DEXAMPLE=<program>: simulated; with
# -DMODULE=<quor_paced_module> -DPACE_MILLISECONDS=<n> as well: against that emulated chassis, not simulated.
cmake_minimum_required(VERSION 3.25)

set(command ${EXAMPLE})
if(MODULE)
  set(command ${MODULE} ${PACE_MILLISECONDS} ${EXAMPLE} {resource} "Simulate=False,DriverSetup=Slots=(3)")
endif()

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(ENV{QUORDMM_SYSTEM_ROOT} ${root})
execute_process(COMMAND ${command} WORKING_DIRECTORY ${root} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
file(REMOVE_RECURSE ${root})
message(STATUS "${out}${err}")
if(failed)
  message(FATAL_ERROR "the example ended with ${failed}")
endif()
if(NOT out MATCHES "Reading: [-0-9.]+ V\nReading 1 of 5: [-0-9.]+ V\n.*Reading 5 of 5: [-0-9.]+ V\n$")
  message(FATAL_ERROR "the example did not print its readings")
endif()

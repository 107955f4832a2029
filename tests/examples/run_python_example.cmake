# Runs the Python example as the README shows it, twice: the library named on the command line, then its folder
# given in QUORDMM_LIBRARY; the system root in a fresh temporary folder. With -DMODULE=<quor_paced_module>
# -DPACE_MILLISECONDS=<n> both runs measure, not simulated, on that emulated chassis. A library built with the
# sanitizers needs their runtime loaded before anything else, which a Python interpreter is not built for: PRELOAD
# names it, and leak detection is off for the interpreter's own allocations.
# Run with -DPYTHON=<python3> -DSCRIPT=<quordmm_example.py> -DLIBRARY=<libQUORDmm.so.3> [-DPRELOAD=<libasan.so>].
cmake_minimum_required(VERSION 3.25)

set(runner ${PYTHON} ${SCRIPT})
if(MODULE)
  set(runner ${MODULE} ${PACE_MILLISECONDS} ${PYTHON} ${SCRIPT} --resource {resource}
             --options "Simulate=False,DriverSetup=Slots=(3)")
endif()

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "no temporary folder")
endif()
set(ENV{QUORDMM_SYSTEM_ROOT} ${root})
if(PRELOAD)
  set(ENV{LD_PRELOAD} ${PRELOAD})
  set(ENV{ASAN_OPTIONS} detect_leaks=0)
endif()

function(run_example)
  execute_process(COMMAND ${runner} ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${out}")
  if(failed OR NOT out MATCHES "readings: \\[")
    file(REMOVE_RECURSE ${root})
    message(FATAL_ERROR "the example failed (${failed}):\n${out}\n${err}")
  endif()
endfunction()

run_example(--library ${LIBRARY})
get_filename_component(folder ${LIBRARY} DIRECTORY)
set(ENV{QUORDMM_LIBRARY} ${folder})
run_example()
file(REMOVE_RECURSE ${root})

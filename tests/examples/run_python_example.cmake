# Runs the Python example as the README shows it, twice: the library named on the command line, then its folder
# given in QUORDMM_LIBRARY (-DONCE=ON: the first run alone); the system root in a fresh temporary folder. Each run
# must end well, say in its first line how it ran, and print its readings. Without arguments it simulates. With
# -DMODULE=<quor_paced_module> -DPACE_MILLISECONDS=<n> it is given that emulated chassis' resource name, and
# -DOPTIONS=<text> as its options when set, and must measure with the module there (-DEXPECT=simulated: must
# simulate, as the options ask). A library built with the sanitizers needs their runtime loaded before anything
# else, which a Python interpreter is not built for: PRELOAD names it, and leak detection is off for the
# interpreter's own allocations.
# Run with -DPYTHON=<python3> -DSCRIPT=<quordmm_example.py> -DLIBRARY=<libQUORDmm.so.3> [-DPRELOAD=<libasan.so>].
cmake_minimum_required(VERSION 3.25)

set(runner ${PYTHON} ${SCRIPT})
set(first "Simulated DMM\n")
set(readings "readings: \\[")
if(MODULE)
  set(runner ${MODULE} ${PACE_MILLISECONDS} ${PYTHON} ${SCRIPT} --resource {resource})
  if(DEFINED OPTIONS)
    list(APPEND runner --options ${OPTIONS})
  endif()
endif()
if(MODULE AND NOT EXPECT STREQUAL "simulated")
  set(first "DMM at TCPIP0::127\\.0\\.[0-9]+\\.[0-9]+::INSTR\n")
  # The paced module's reading i of an acquisition reads 1 + i/1000 V: no simulated run prints these.
  set(readings "reading: 1\\.0\nreadings: \\[1\\.0, 1\\.001, 1\\.002, 1\\.003, 1\\.004\\]\n")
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
  if(failed OR NOT out MATCHES "^${first}.*${readings}")
    file(REMOVE_RECURSE ${root})
    message(FATAL_ERROR "the example failed (${failed}), or did not say how it ran (${first}) and print its "
                        "readings (${readings}):\n${out}\n${err}")
  endif()
endfunction()

run_example(--library ${LIBRARY})
if(NOT ONCE)
  get_filename_component(folder ${LIBRARY} DIRECTORY)
  set(ENV{QUORDMM_LIBRARY} ${folder})
  run_example()
endif()
file(REMOVE_RECURSE ${root})

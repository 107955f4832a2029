# Runs the Python example as the README shows it, twice: the library named on the command line, then its folder
# given in QUORDMM_LIBRARY (-DONCE=ON: the first run alone); the system root in a fresh temporary folder. Each run
# must end well, say in its first line how it ran, and print its readings. Without arguments it simulates. With
# -DMODULE=<quor_paced_module> -DPACE_MILLISECONDS=<n> it is given that emulated chassis' resource name, and
# -DOPTIONS=<text> as its options when set, and must measure with the module there (-DEXPECT=simulated: must
# simulate, as the options ask). With -DINTERRUPT=<open, initiate or close> as well, the module sends the example SIGINT
# (Ctrl-C) when asked to open its slot (inside the example's init), for its first reading or to close its slot, and
# answers only after that: the run (once) must then end with 130 and the one line "interrupted" on stderr, having
# printed nothing (open), how it ran and no reading (initiate), or everything (close); the module checks that the
# example closed the session it opened. With -DINTERRUPT=<signal or argparse> and no module, Ctrl-C comes while the
# example imports that module, the first it imports or the one after it: the run must end alike. With -DOUTPUT=unread
# instead, the run (once) writes to a pipe whose reader is gone before it starts, as `| head -1` leaves it soon after;
# with -DOUTPUT=closed its output is closed (`>&-`), with -DOUTPUT=full a full device (`> /dev/full`): it must end with
# 1 and the one line on stderr that says so, having closed its session (which the module, when there is one, checks).
# As a user's shell runs it, its output is buffered (PYTHONUNBUFFERED unset). A library built with the sanitizers needs their runtime loaded
# before anything else, which a Python interpreter is not built for: PRELOAD names it (with the C++ run-time library,
# which the sanitizer's handling of exceptions looks for as it starts), and leak detection is off for the
# interpreter's own allocations.
# Run with -DPYTHON=<python3> -DSCRIPT=<quordmm_example.py> -DLIBRARY=<libQUORDmm.so.3> [-DPRELOAD=<libraries>].
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/output_faults.cmake)
with_output_fault(python ${PYTHON})

set(runner ${python} ${SCRIPT})
set(first "Simulated DMM\n")
set(readings "readings: \\[")
if(MODULE)
  set(runner ${MODULE} ${PACE_MILLISECONDS} ${python} ${SCRIPT} --resource {resource})
  if(INTERRUPT)
    list(INSERT runner 1 --interrupt=${INTERRUPT})
  endif()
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

# What the example prints before Ctrl-C takes effect, for each place of the interrupt, and what it must not print.
set(printed_open "^$")
set(printed_initiate "^${first}")
set(unprinted_initiate "reading")
set(printed_close "^${first}.*${readings}")

function(run_interrupted_example)
  execute_process(COMMAND ${runner} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${out}${err}")
  if(NOT result STREQUAL "130" OR NOT err STREQUAL "interrupted\n" OR NOT out MATCHES "${printed_${INTERRUPT}}" OR
     (DEFINED unprinted_${INTERRUPT} AND out MATCHES "${unprinted_${INTERRUPT}}"))
    file(REMOVE_RECURSE ${root})
    message(FATAL_ERROR "interrupted at '${INTERRUPT}', the example ended with ${result} (wanted 130), or did not "
                        "print what it should have by then (${printed_${INTERRUPT}}) and then 'interrupted' alone "
                        "on stderr:\n${out}\n${err}")
  endif()
endfunction()

# Ctrl-C while the example imports `module`: a module of that name, found ahead of the interpreter's own, sends the
# signal and then loads the interpreter's own in its place.
function(run_interrupted_while_importing module)
  set(folder ${root}/imported_first)
  string(JOIN "\n" stand_in "import os, sys" "os.kill(os.getpid(), 2)  # SIGINT" "sys.path.remove(os.path.dirname(__file__))"
         "del sys.modules[__name__]" "sys.modules[__name__] = __import__(__name__)" "")
  file(WRITE ${folder}/${module}.py "${stand_in}")
  set(ENV{PYTHONPATH} ${folder})
  set(printed_${INTERRUPT} "^$")
  run_interrupted_example(${ARGN})
endfunction()

function(run_with_closed_output)
  unset(ENV{PYTHONUNBUFFERED})
  set(command ${runner})
  if(OUTPUT STREQUAL "unread")
    # Runs its arguments with their output a pipe whose reader is gone; a line apiece, as a ';' would split the list.
    string(JOIN "\n" unread "import os, subprocess, sys" "reader, writer = os.pipe()" "os.close(reader)"
           "sys.exit(subprocess.run(sys.argv[1:], stdout=writer).returncode)")
    set(command ${PYTHON} -c "${unread}" ${runner})
  endif()
  execute_process(COMMAND ${command} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  get_filename_component(program ${SCRIPT} NAME)
  expect_output_refused(${program} "${result}" "${out}" "${err}" ${root})
endfunction()

function(run_example)
  execute_process(COMMAND ${runner} ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${out}")
  if(failed OR NOT out MATCHES "^${first}.*${readings}")
    file(REMOVE_RECURSE ${root})
    message(FATAL_ERROR "the example failed (${failed}), or did not say how it ran (${first}) and print its "
                        "readings (${readings}):\n${out}\n${err}")
  endif()
endfunction()

if(INTERRUPT AND NOT MODULE)
  run_interrupted_while_importing(${INTERRUPT} --library ${LIBRARY})
elseif(INTERRUPT)
  run_interrupted_example(--library ${LIBRARY})
elseif(OUTPUT)
  run_with_closed_output(--library ${LIBRARY})
else()
  run_example(--library ${LIBRARY})
  if(NOT ONCE)
    get_filename_component(folder ${LIBRARY} DIRECTORY)
    set(ENV{QUORDMM_LIBRARY} ${folder})
    run_example()
  endif()
endif()
file(REMOVE_RECURSE ${root})

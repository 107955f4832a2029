# Runs an example with command lines that it answers without opening a session, and fails unless each run ends with
# its code and prints its answer on one stream, leaving the other empty.
# -DEXAMPLE=<quor_dmm_readings>: -h and --help print the usage on stdout and end with 0; more arguments than it takes
# print the usage on stderr and end with 2.
# -DPYTHON=<python3> -DSCRIPT=<quordmm_example.py> -DLIBRARY=<libQUORDmm.so.3> [-DPRELOAD=<libraries>]: a library that
# is not there, or that is not the driver, is named in one line on stderr with the loader's reason (by its bytes when
# its path, given on the command line or in QUORDMM_LIBRARY, is not UTF-8), and a resource name that names no chassis
# in one line with its status and the driver's text; each run ends with 1. A resource name or option string that is
# not UTF-8 text (a byte 0xFF given on the command line) is refused in one line, with 2.
cmake_minimum_required(VERSION 3.25)

# expect(<code> <stream: out or err> <lines: ONE or ANY> <start of the answer> <text it holds> <command...>)
function(expect code stream lines start holds)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(stream STREQUAL "out")
    set(answer "${out}")
    set(other "${err}")
  else()
    set(answer "${err}")
    set(other "${out}")
  endif()
  string(FIND "${answer}" "${start}" at)
  string(FIND "${answer}" "${holds}" held)
  string(REGEX MATCHALL "\n" ends "${answer}")
  list(LENGTH ends count)
  if(NOT result STREQUAL code OR NOT at EQUAL 0 OR held EQUAL -1 OR NOT other STREQUAL "" OR
     (lines STREQUAL "ONE" AND NOT count EQUAL 1))
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}: ended with ${result} (wanted ${code}); wanted on std${stream} '${start}...${holds}'"
                        " (lines: ${lines}) and nothing on the other stream:\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

if(EXAMPLE)
  set(usage "usage: ${EXAMPLE} [resource name [option string]]\n")
  set(simulated "Without arguments the DMM is simulated.")
  expect(0 out ANY "${usage}" "${simulated}" ${EXAMPLE} -h)
  expect(0 out ANY "${usage}" "${simulated}" ${EXAMPLE} --help)
  expect(2 err ANY "${usage}" "${simulated}" ${EXAMPLE} "TCPIP0::127.0.0.1::INSTR" "Simulate=True" extra)
else()
  if(PRELOAD)
    set(ENV{LD_PRELOAD} ${PRELOAD})
    set(ENV{ASAN_OPTIONS} detect_leaks=0)
  endif()
  set(missing /nonexistent/libQUORDmm.so.3)
  expect(1 err ONE "cannot load ${missing}: " "No such file or directory" ${PYTHON} ${SCRIPT} --library ${missing})
  # The shell's printf writes the byte 0xFF, which a CMake string cannot carry.
  set(not_utf8 "cannot load b'/nonexistent/\\xff/libQUORDmm.so.3': ")
  expect(1 err ONE "${not_utf8}" "No such file or directory"
         sh -c [[exec "$0" "$1" --library "$(printf "$2")"]] ${PYTHON} ${SCRIPT} [[/nonexistent/\377/libQUORDmm.so.3]])
  expect(1 err ONE "${not_utf8}" "No such file or directory"
         sh -c [[exec env QUORDMM_LIBRARY="$(printf "$2")" "$0" "$1"]] ${PYTHON} ${SCRIPT}
         [[/nonexistent/\377/libQUORDmm.so.3]])
  # The C library loads, and lacks the driver's functions.
  expect(1 err ONE "cannot load libc.so.6: " "undefined symbol: QUORDmm_" ${PYTHON} ${SCRIPT} --library libc.so.6)
  # Lower case names no chassis; the driver's text names the driver, the status comes once before it.
  execute_process(COMMAND mktemp -d OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{QUORDMM_SYSTEM_ROOT} ${root})
  expect(1 err ONE "status 0xBFFA0060: QUORDmm: Unknown resource.\n" "" ${PYTHON} ${SCRIPT} --library ${LIBRARY}
         --resource tcpip0::127.0.0.1::instr)
  get_filename_component(program ${SCRIPT} NAME)
  expect(2 err ONE "${program}: the resource name is not UTF-8 text: b'TCPIP0::\\xff::INSTR'\n" ""
         sh -c [[exec "$0" "$1" --library "$2" --resource "$(printf "$3")"]] ${PYTHON} ${SCRIPT} ${LIBRARY}
         [[TCPIP0::\377::INSTR]])
  expect(2 err ONE "${program}: the option string is not UTF-8 text: b'\\xff'\n" ""
         sh -c [[exec "$0" "$1" --library "$2" --resource TCPIP0::127.0.0.1::INSTR --options "$(printf "$3")"]]
         ${PYTHON} ${SCRIPT} ${LIBRARY} [[\377]])
  file(REMOVE_RECURSE ${root})
endif()

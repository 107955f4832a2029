# Installs the build tree into a fresh temporary prefix, checks what was installed, then builds and runs a small
# C program against it twice: through find_package and through pkg-config; the example program is built against
# it through find_package and run as its own test runs it. Run with -DBUILD_DIR, -DCONSUMER_DIR, -DC_COMPILER,
# -DC_FLAGS (the sanitizer flags of the tree, which the programs need to load the library), -DEXPECTED_VERSION,
# -DPKG_CONFIG, -DEXAMPLE_SOURCE and -DRUN_EXAMPLE (the script that runs it). The Python example runs against it
# too: -DPYTHON, -DPYTHON_EXAMPLE, -DRUN_PYTHON_EXAMPLE and -DSANITIZER_RUNTIME (empty without the sanitizers).
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "failed (${failed}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(mktemp -d)
string(STRIP "${out}" work)
set(prefix ${work}/prefix)
set(ENV{QUORDMM_SYSTEM_ROOT} ${work}/system_root)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(GLOB libraries ${prefix}/lib*/libQUORDmm.so.${EXPECTED_VERSION} ${prefix}/lib*/*/libQUORDmm.so.${EXPECTED_VERSION})
list(LENGTH libraries found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "libQUORDmm.so.${EXPECTED_VERSION} not installed once: ${libraries}")
endif()
get_filename_component(libdir ${libraries} DIRECTORY)
run(readelf -d ${libraries})
if(NOT out MATCHES "Library soname: \\[libQUORDmm\\.so\\.3\\]")
  message(FATAL_ERROR "SONAME is not libQUORDmm.so.3:\n${out}")
endif()
foreach(file ${libdir}/libQUORDmm.so ${libdir}/libQUORDmm.so.3 ${prefix}/include/QUORDmm/QUORDmm.h
             ${prefix}/include/QUORDmm/ivic_types.h)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} not installed")
  endif()
endforeach()

# Through the CMake package.
string(REPLACE ";" " " flags "${C_FLAGS}")
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${work}/find_package -DCMAKE_C_COMPILER=${C_COMPILER}
    "-DCMAKE_C_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}" -DCMAKE_PREFIX_PATH=${prefix}
    -DEXPECTED_VERSION=${EXPECTED_VERSION} -DEXAMPLE_SOURCE=${EXAMPLE_SOURCE})
run(${CMAKE_COMMAND} --build ${work}/find_package)
run(${work}/find_package/consumer)
run(${CMAKE_COMMAND} -DEXAMPLE=${work}/find_package/dmm_readings -P ${RUN_EXAMPLE})
message(STATUS "the example program against the installed library: ${out}")
# The Python example over the installed library.
run(${CMAKE_COMMAND} -DPYTHON=${PYTHON} -DSCRIPT=${PYTHON_EXAMPLE} -DLIBRARY=${libdir}/libQUORDmm.so.3
    -DPRELOAD=${SANITIZER_RUNTIME} -P ${RUN_PYTHON_EXAMPLE})
message(STATUS "the Python example against the installed library: ${out}")

# Through pkg-config, as a plain compiler command.
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs QUORDmm)
separate_arguments(package_flags UNIX_COMMAND "${out}")
run(${PKG_CONFIG} --modversion QUORDmm)
string(STRIP "${out}" version)
if(NOT version STREQUAL EXPECTED_VERSION)
  message(FATAL_ERROR "pkg-config gives version ${version}")
endif()
run(${C_COMPILER} ${C_FLAGS} -std=c99 -o ${work}/pkg_config_consumer ${CONSUMER_DIR}/consumer.c ${package_flags})
set(ENV{LD_LIBRARY_PATH} ${libdir})
run(${work}/pkg_config_consumer)

file(REMOVE_RECURSE ${work})
message(STATUS "installed and used through find_package and pkg-config")

# Installs the built project into a scratch prefix, then builds programs against it the way a game would:
# the small consumer and the first example, once through find_package(ZiVuri CONFIG) and once through
# pkg-config. Every program runs with no library search path from the environment: the run path of an
# executable names the folder of ZiVuri only, and the engine library has to be found by ZiVuri itself.
set(prefix ${ZIVURI_BINARY_DIR}/consumer-check/prefix)
set(work ${ZIVURI_BINARY_DIR}/consumer-check)
file(REMOVE_RECURSE ${work})

function(run_checked what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

# Programs run as on a machine where nobody set a library search path.
# They run in their own folder, where the first example leaves its log.
function(run_program what program)
    get_filename_component(folder ${program} DIRECTORY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${program} WORKING_DIRECTORY ${folder}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
    endif()
    set(output "${out}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

run_checked("installing" ${CMAKE_COMMAND} --install ${ZIVURI_BINARY_DIR} --prefix ${prefix})

function(build_with_cmake name source_dir)
    run_checked("configuring ${name}" ${CMAKE_COMMAND} -S ${source_dir} -B ${work}/${name} -G ${CONSUMER_GENERATOR}
                -DCMAKE_CXX_COMPILER=${CONSUMER_CXX} -DCMAKE_PREFIX_PATH=${prefix})
    run_checked("building ${name}" ${CMAKE_COMMAND} --build ${work}/${name})
endfunction()

build_with_cmake(cmake-consumer ${ZIVURI_SOURCE_DIR}/tests/consumer)
run_program("the CMake consumer" ${work}/cmake-consumer/consumer)

# The Lua script system comes with the package where it was built.
if(HAS_LUA)
    build_with_cmake(cmake-lua-consumer ${ZIVURI_SOURCE_DIR}/tests/consumer/lua)
    run_program("the Lua script system's consumer" ${work}/cmake-lua-consumer/lua-consumer)
endif()

set(expected_text "Hello from hello.txt, read out of the pack archive assets.kvf.\n")
build_with_cmake(cmake-first ${ZIVURI_SOURCE_DIR}/examples/first)
function(check_first_example what folder)
    run_program("${what}" ${folder}/first)
    if(NOT output STREQUAL expected_text)
        message(FATAL_ERROR "${what} printed:\n${output}")
    endif()
    file(READ ${folder}/first.log log)
    if(NOT log MATCHES "frame 3, game time")
        message(FATAL_ERROR "${what} logged:\n${log}")
    endif()
endfunction()
check_first_example("the first example built with CMake" ${work}/cmake-first)

find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig:${prefix}/lib64/pkgconfig)
run_checked("pkg-config --cflags --libs zivuri" ${PKG_CONFIG} --cflags --libs zivuri)
string(STRIP "${output}" flags)
if(flags MATCHES "-std=")
    message(FATAL_ERROR "zivuri.pc chooses the consumer's language standard: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run_checked("pkg-config --variable=libdir zivuri" ${PKG_CONFIG} --variable=libdir zivuri)
string(STRIP "${output}" libdir)

function(build_with_pkg_config name source)
    run_checked("building ${name} with pkg-config" ${CONSUMER_CXX} -std=c++20 ${source} ${flags}
                -Wl,--as-needed -Wl,-rpath,${libdir} -o ${work}/pkgconfig/${name})
endfunction()

file(MAKE_DIRECTORY ${work}/pkgconfig)
build_with_pkg_config(consumer ${ZIVURI_SOURCE_DIR}/tests/consumer/main.cpp)
run_program("the pkg-config consumer" ${work}/pkgconfig/consumer)
build_with_pkg_config(first ${ZIVURI_SOURCE_DIR}/examples/first/main.cpp)
file(COPY ${ZIVURI_SOURCE_DIR}/examples/first/assets.kvf DESTINATION ${work}/pkgconfig)
check_first_example("the first example built with pkg-config" ${work}/pkgconfig)

# Every public header, all in one translation unit: each brings what it needs, and none defines a macro
# that a consumer could trip on.
file(GLOB headers RELATIVE ${prefix}/include ${prefix}/include/ZiVuri/*.h)
list(REMOVE_ITEM headers ZiVuri/Int64.h) # the one a caller includes to ask for __int64
set(all_headers "")
foreach(header ${headers})
    string(APPEND all_headers "#include <${header}>\n")
endforeach()
string(APPEND all_headers "#ifdef __int64\n#error \"a public header defines __int64\"\n#endif\n")
file(WRITE ${work}/pkgconfig/AllHeaders.cpp "${all_headers}")
run_checked("compiling every public header" ${CONSUMER_CXX} -std=c++20 -fsyntax-only ${flags}
            ${work}/pkgconfig/AllHeaders.cpp)

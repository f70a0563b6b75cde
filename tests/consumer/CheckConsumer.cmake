# Installs the built project into a scratch prefix, then builds a small consumer against it, once through
# find_package(ZiVuri CONFIG) and once through pkg-config.
set(prefix ${ZIVURI_BINARY_DIR}/consumer-check/prefix)
set(work ${ZIVURI_BINARY_DIR}/consumer-check)
file(REMOVE_RECURSE ${work})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${ZIVURI_BINARY_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "install failed: ${rc}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${ZIVURI_SOURCE_DIR}/tests/consumer -B ${work}/cmake
                        -G ${CONSUMER_GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
                RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "configuring the consumer failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}/cmake RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "building the consumer failed: ${rc}")
endif()
execute_process(COMMAND ${work}/cmake/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the CMake consumer failed: ${rc} ${out}")
endif()

find_program(PKG_CONFIG pkg-config REQUIRED)
find_program(CXX NAMES c++ g++ REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig:${prefix}/lib64/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs zivuri OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(rc)
    message(FATAL_ERROR "pkg-config does not know zivuri")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CXX} ${ZIVURI_SOURCE_DIR}/tests/consumer/main.cpp ${flags} -o ${work}/pkgconfig-consumer
                        -Wl,-rpath,${prefix}/lib
                RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "building the pkg-config consumer failed")
endif()
execute_process(COMMAND ${work}/pkgconfig-consumer RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the pkg-config consumer failed: ${rc}")
endif()

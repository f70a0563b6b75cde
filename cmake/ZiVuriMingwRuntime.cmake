# Windows finds a program's DLLs beside it: the project's programs and DLLs share one folder, and the
# compiler's runtime DLLs (one libstdc++ for the engine, the library and the programs alike) are copied
# there.
# DLLs carry their plain names (ZiVuri.dll), as Windows programs expect.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

if(NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endif()

foreach(runtime_dll libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
                    OUTPUT_VARIABLE runtime_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${runtime_dll_path}" AND EXISTS "${runtime_dll_path}")
        file(COPY ${runtime_dll_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endif()
endforeach()

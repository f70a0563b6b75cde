# The sample host's start-up on its sample game: set-up to SYSTEM_STARTUP done, in ms, as the host
# measures it in a process of its own (the library's start-up runs once per process).
if(ZIVURI_BUILD_EXAMPLES)
    zivuri_add_benchmark(HostBenchmark ${CMAKE_CURRENT_LIST_DIR}/HostBenchmark.cpp)
    target_compile_definitions(HostBenchmark PRIVATE ZIVURI_HOST_PROGRAM="$<TARGET_FILE:ZiVuriHost>")
    add_dependencies(HostBenchmark ZiVuriHost)
endif()

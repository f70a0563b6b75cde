# The engine logger's write path next to spdlog's synchronous basic file logger, same lines.
find_package(spdlog REQUIRED)
zivuri_add_benchmark(NiLoggerBenchmark ${CMAKE_CURRENT_LIST_DIR}/NiLoggerBenchmark.cpp)
target_link_libraries(NiLoggerBenchmark PRIVATE spdlog::spdlog)

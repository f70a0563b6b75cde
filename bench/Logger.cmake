# The logger against spdlog's synchronous basic file logger, writing the same lines.
find_package(spdlog CONFIG REQUIRED)
zivuri_add_benchmark(LoggerBenchmark ${CMAKE_CURRENT_LIST_DIR}/LoggerBenchmark.cpp)
target_link_libraries(LoggerBenchmark PRIVATE spdlog::spdlog)

# The logger against spdlog's synchronous basic file logger, writing the same lines.
find_package(spdlog CONFIG REQUIRED)
zivuri_add_benchmark(LoggerBench ${CMAKE_CURRENT_LIST_DIR}/LoggerBench.cpp)
target_link_libraries(LoggerBench PRIVATE spdlog::spdlog)

# The engine logger's write path next to spdlog's synchronous basic file logger, same lines.
find_package(spdlog REQUIRED)
zivuri_add_benchmark(NiLoggerBench ${CMAKE_CURRENT_LIST_DIR}/NiLoggerBench.cpp)
target_link_libraries(NiLoggerBench PRIVATE spdlog::spdlog)

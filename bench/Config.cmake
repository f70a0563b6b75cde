# The string table, the tab-separated loader and the settings reads, next to plain standard-library
# loops over the same files.
zivuri_add_benchmark(ConfigBenchmark ${CMAKE_CURRENT_LIST_DIR}/ConfigBenchmark.cpp)

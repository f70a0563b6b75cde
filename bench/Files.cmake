# Name normalisation, positioned reads and name lookups next to the bare system calls.
zivuri_add_benchmark(FilesBenchmark ${CMAKE_CURRENT_LIST_DIR}/FilesBenchmark.cpp)

# The critical section's enter and leave next to std::mutex's lock and unlock, alone and with two threads.
zivuri_add_benchmark(LocksBenchmark ${CMAKE_CURRENT_LIST_DIR}/LocksBenchmark.cpp)

zivuri_add_fuzzer(fuzz_schedule ${CMAKE_CURRENT_LIST_DIR}/ScheduleFuzz.cpp)

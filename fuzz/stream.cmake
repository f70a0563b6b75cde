zivuri_add_fuzzer(fuzz_nistream ${CMAKE_CURRENT_LIST_DIR}/NiStreamFuzz.cpp)

# Pack archives: arbitrary bytes parsed in memory as an archive's directory.
zivuri_add_fuzzer(fuzz_kvpackfile ${CMAKE_CURRENT_LIST_DIR}/KvPackFileFuzz.cpp)

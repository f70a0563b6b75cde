# Pack archives: arbitrary bytes opened as an archive, every entry extracted.
zivuri_add_fuzzer(fuzz_kvpackfile ${CMAKE_CURRENT_LIST_DIR}/KvPackFileFuzz.cpp)

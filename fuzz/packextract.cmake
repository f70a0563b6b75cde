# Pack archives: arbitrary bytes opened from a file as an archive, every entry extracted and inflated.
zivuri_add_fuzzer(fuzz_kvpackextract ${CMAKE_CURRENT_LIST_DIR}/KvPackExtractFuzz.cpp)

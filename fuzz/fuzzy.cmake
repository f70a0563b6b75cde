# Fuzzy set text: any text gives false or a valid set.
zivuri_add_fuzzer(fuzz_flinputset ${CMAKE_CURRENT_LIST_DIR}/FLInputSetFuzz.cpp)

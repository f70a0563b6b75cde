# Language files: any text parses or is refused with its message; the texts held are proper entries.
zivuri_add_fuzzer(fuzz_stringtable ${CMAKE_CURRENT_LIST_DIR}/StringTableFuzz.cpp)

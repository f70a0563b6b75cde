# Tab-separated text: every token the delegate is handed is proper, and the converters take any token.
zivuri_add_fuzzer(fuzz_asciifileloader ${CMAKE_CURRENT_LIST_DIR}/AsciiFileLoaderFuzz.cpp)

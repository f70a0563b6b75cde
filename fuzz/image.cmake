# Image files: any bytes give null or pixel data within the size limits.
zivuri_add_fuzzer(fuzz_image ${CMAKE_CURRENT_LIST_DIR}/NiImageConverterFuzz.cpp)

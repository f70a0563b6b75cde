# Pack archives against libzip, PhysFS, minizip and raw zlib, on archives the benchmark generates.
pkg_check_modules(PACK_PEERS REQUIRED IMPORTED_TARGET libzip physfs zlib libdeflate)
# minizip's include folder holds a zip.h of its own that would hide libzip's: its headers are named
# by their folder instead, and only its library is taken.
pkg_check_modules(PACK_MINIZIP REQUIRED minizip)
zivuri_add_benchmark(PackBenchmark ${CMAKE_CURRENT_LIST_DIR}/PackBenchmark.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/PackExtractBenchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/PackArchives.cpp)
target_link_libraries(PackBenchmark PRIVATE PkgConfig::PACK_PEERS ${PACK_MINIZIP_LINK_LIBRARIES})

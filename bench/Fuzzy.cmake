# The fuzzy controller next to fuzzylite running the same controller, and the frustum's sphere test.
pkg_check_modules(FUZZYLITE REQUIRED IMPORTED_TARGET fuzzylite)
zivuri_add_benchmark(FuzzyBenchmark ${CMAKE_CURRENT_LIST_DIR}/FuzzyBenchmark.cpp)
target_link_libraries(FuzzyBenchmark PRIVATE PkgConfig::FUZZYLITE)

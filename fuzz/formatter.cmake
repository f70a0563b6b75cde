# The logger's formatter: any format of the directives it converts writes what vsnprintf writes.
zivuri_add_fuzzer(fuzz_formatter ${CMAKE_CURRENT_LIST_DIR}/MessageFormatterFuzz.cpp
                  ${PROJECT_SOURCE_DIR}/ZiVuri/source/MessageFormatter.cpp)

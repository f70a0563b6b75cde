# kvpack's entry names: any name bytes; a name it lets through stays below the folder it extracts to.
zivuri_add_fuzzer(fuzz_kvpackname ${CMAKE_CURRENT_LIST_DIR}/KvPackEntryNameFuzz.cpp
                  ${PROJECT_SOURCE_DIR}/tools/kvpack/EntryName.cpp ${PROJECT_SOURCE_DIR}/tools/kvpack/DiskPath.cpp)
target_include_directories(fuzz_kvpackname PRIVATE ${PROJECT_SOURCE_DIR}/tools/kvpack)

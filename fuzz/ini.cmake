# INI text: any text read and changed by the private-profile rules; a value written reads back.
zivuri_add_fuzzer(fuzz_ini ${CMAKE_CURRENT_LIST_DIR}/IniFuzz.cpp
                  ${PROJECT_SOURCE_DIR}/ZiVuri/source/platform/IniText.cpp)

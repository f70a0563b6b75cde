# Scene updates with follow controllers next to the same arithmetic as a plain loop, path lookups and
# walks in a large tree.
zivuri_add_benchmark(SceneBenchmark ${CMAKE_CURRENT_LIST_DIR}/SceneBenchmark.cpp)

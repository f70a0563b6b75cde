# Box creation and resizing next to the floor: allocating and filling the same arrays by hand.
zivuri_add_benchmark(MeshesBenchmark ${CMAKE_CURRENT_LIST_DIR}/MeshesBenchmark.cpp)

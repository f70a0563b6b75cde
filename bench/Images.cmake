# Image loading through the engine's source textures next to the floors: stb's own PNG decode, a bare read
# of the DDS file, libjpeg-turbo's own JPEG decode.
find_package(JPEG REQUIRED)
zivuri_add_benchmark(ImagesBenchmark ${CMAKE_CURRENT_LIST_DIR}/ImagesBenchmark.cpp)
target_include_directories(ImagesBenchmark SYSTEM PRIVATE ${NIENGINE_STB_INCLUDE_DIR})
target_link_libraries(ImagesBenchmark PRIVATE JPEG::JPEG)

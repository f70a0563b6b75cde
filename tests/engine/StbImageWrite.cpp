// stb's image writer, the image tests' tool for making files. Its JPEG encoder shifts negative values
// left on purpose, so this file alone is built without the sanitizer's shift check (tests/CMakeLists.txt).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

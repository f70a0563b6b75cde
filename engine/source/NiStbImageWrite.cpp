#include "NiStbImageWrite.h"

#include <climits>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
// A system header (its folder is a system include folder): its own warnings are not the engine's.
#include <stb_image_write.h>

bool NiStbImageWrite::WritePng(WriteFunction pfnWrite, void* pvContext, unsigned int uiWidth,
                               unsigned int uiHeight, unsigned int uiChannels, const unsigned char* pucPixels,
                               std::size_t uiStride)
{
    if (!pfnWrite || !pucPixels || uiWidth == 0 || uiHeight == 0 || uiWidth > INT_MAX || uiHeight > INT_MAX ||
        uiStride > INT_MAX)
        return false;
    return stbi_write_png_to_func(pfnWrite, pvContext, static_cast<int>(uiWidth), static_cast<int>(uiHeight),
                                  static_cast<int>(uiChannels), pucPixels, static_cast<int>(uiStride)) != 0;
}

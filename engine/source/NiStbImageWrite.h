#pragma once

#include <cstddef>

// The engine's use of the stb image writer (PNG only, written through a callback), kept in one file so
// that its implementation is compiled once and its warnings stay out of the engine's own code.
struct NiStbImageWrite
{
    typedef void (*WriteFunction)(void* pvContext, void* pvData, int iSize);

    // Encodes the 8-bit pixels (channels per pixel, rows uiStride bytes apart) as PNG into the function;
    // false when the encoder fails.
    static bool WritePng(WriteFunction pfnWrite, void* pvContext, unsigned int uiWidth, unsigned int uiHeight,
                         unsigned int uiChannels, const unsigned char* pucPixels, std::size_t uiStride);
};

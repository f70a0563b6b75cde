#pragma once

#include <cstddef>

// The engine's JPEG decoder (libjpeg-turbo), kept in one file so that its error handling, which jumps back
// out of the library, stays among plain C data. Where the build has no libjpeg, IsAvailable() is false and
// every call fails.
struct NiJpegImage
{
    struct Info
    {
        unsigned int m_uiWidth = 0;
        unsigned int m_uiHeight = 0;
    };

    static bool IsAvailable();
    // Sizes from the image's header; false for a damaged header or a colour space without an RGB form.
    static bool ReadInfo(const unsigned char* pucData, std::size_t uiSize, Info& kInfo);
    // Decodes into the buffer of width x height x 3 bytes (RGB); false when the image turns out truncated
    // or damaged anywhere, or its sizes differ from those of the header.
    static bool Decode(const unsigned char* pucData, std::size_t uiSize, const Info& kInfo,
                       unsigned char* pucTarget);
    // Why the last call on this thread failed.
    static const char* GetFailureReason();
};

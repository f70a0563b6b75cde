#pragma once

#include <cstddef>

// The engine's use of the stb image decoder (PNG, TGA and BMP only), kept in one file so that its
// implementation is compiled once and its warnings stay out of the engine's own code.
struct NiStbImage
{
    struct Info
    {
        unsigned int m_uiWidth = 0;
        unsigned int m_uiHeight = 0;
        unsigned int m_uiChannels = 0;
    };

    // Sizes and channels from the image's header; false for an unknown or damaged header.
    static bool ReadInfo(const unsigned char* pucData, std::size_t uiSize, Info& kInfo);
    // Decodes into the buffer of width x height x channels bytes; false when the image turns out damaged
    // or its sizes differ from those of the header.
    static bool Decode(const unsigned char* pucData, std::size_t uiSize, const Info& kInfo,
                       unsigned int uiChannels, unsigned char* pucTarget);
    // Why the last call on this thread failed.
    static const char* GetFailureReason();

private:
    // A failure found before the decoder ran (the decoder keeps its own).
    static thread_local const char* ms_pcFailure;
};

#include "NiStbImage.h"

#include <climits>
#include <cstring>

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// A system header (its folder is a system include folder): its own warnings are not the engine's.
#include <stb_image.h>

namespace
{
// The decoder's Huffman table builder trusts a table's code counts; more than 256 codes in one table
// write past its tables. Every table of every DHT segment is checked before the decoder sees the file.
bool JpegHuffmanTablesFit(const unsigned char* pucData, std::size_t uiSize)
{
    if (uiSize < 2 || pucData[0] != 0xFF || pucData[1] != 0xD8)
        return true;
    std::size_t uiPos = 2;
    while (uiPos + 1 < uiSize)
    {
        if (pucData[uiPos] != 0xFF)
        {
            ++uiPos; // entropy-coded bytes between the segments
            continue;
        }
        unsigned char ucMarker = pucData[uiPos + 1];
        // Stuffed zero, fill bytes, restart markers and markers without a length have no segment.
        if (ucMarker == 0x00 || ucMarker == 0xFF || (ucMarker >= 0xD0 && ucMarker <= 0xD8) ||
            ucMarker == 0x01)
        {
            uiPos += ucMarker == 0xFF ? 1 : 2;
            continue;
        }
        if (ucMarker == 0xD9 || uiPos + 3 >= uiSize)
            return true;
        std::size_t uiLength = (static_cast<std::size_t>(pucData[uiPos + 2]) << 8) | pucData[uiPos + 3];
        std::size_t uiSegmentEnd = uiPos + 2 + uiLength;
        if (uiLength < 2)
            return true; // the decoder refuses it itself
        if (ucMarker == 0xC4)
        {
            std::size_t uiTable = uiPos + 4;
            std::size_t uiEnd = uiSegmentEnd < uiSize ? uiSegmentEnd : uiSize;
            while (uiTable + 17 <= uiEnd)
            {
                unsigned int uiCodes = 0;
                for (std::size_t ui = 1; ui <= 16; ++ui)
                    uiCodes += pucData[uiTable + ui];
                if (uiCodes > 256)
                    return false;
                uiTable += 17 + uiCodes;
            }
        }
        uiPos = uiSegmentEnd;
    }
    return true;
}
} // namespace

bool NiStbImage::ReadInfo(const unsigned char* pucData, std::size_t uiSize, Info& kInfo)
{
    ms_pcFailure = "no image data or too much of it";
    if (!pucData || uiSize == 0 || uiSize > static_cast<std::size_t>(INT_MAX))
        return false;
    ms_pcFailure = nullptr;
    // The header reader already builds the Huffman tables.
    if (!JpegHuffmanTablesFit(pucData, uiSize))
    {
        ms_pcFailure = "bad DHT header";
        return false;
    }
    int iWidth = 0, iHeight = 0, iChannels = 0;
    if (!stbi_info_from_memory(pucData, static_cast<int>(uiSize), &iWidth, &iHeight, &iChannels))
        return false;
    if (iWidth < 0 || iHeight < 0 || iChannels < 1 || iChannels > 4)
        return false;
    kInfo.m_uiWidth = static_cast<unsigned int>(iWidth);
    kInfo.m_uiHeight = static_cast<unsigned int>(iHeight);
    kInfo.m_uiChannels = static_cast<unsigned int>(iChannels);
    return true;
}

bool NiStbImage::Decode(const unsigned char* pucData, std::size_t uiSize, const Info& kInfo,
                        unsigned int uiChannels, unsigned char* pucTarget)
{
    int iWidth = 0, iHeight = 0, iChannels = 0;
    stbi_uc* pucPixels = stbi_load_from_memory(pucData, static_cast<int>(uiSize), &iWidth, &iHeight,
                                               &iChannels, static_cast<int>(uiChannels));
    if (!pucPixels)
        return false;
    bool bMatches = static_cast<unsigned int>(iWidth) == kInfo.m_uiWidth &&
                    static_cast<unsigned int>(iHeight) == kInfo.m_uiHeight;
    if (bMatches)
        std::memcpy(pucTarget, pucPixels,
                    static_cast<std::size_t>(kInfo.m_uiWidth) * kInfo.m_uiHeight * uiChannels);
    stbi_image_free(pucPixels);
    return bMatches;
}

thread_local const char* NiStbImage::ms_pcFailure = nullptr;

const char* NiStbImage::GetFailureReason()
{
    const char* pcReason = ms_pcFailure ? ms_pcFailure : stbi_failure_reason();
    return pcReason ? pcReason : "unknown error";
}

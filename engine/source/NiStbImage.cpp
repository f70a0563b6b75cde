#include "NiStbImage.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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
// The decoder's own limit on a side, checked before it reads pixels.
const std::uint32_t MAX_SIDE = STBI_MAX_DIMENSIONS;
// Bytes of a PNG palette of 256 colours.
const std::uint32_t PNG_FULL_PALETTE = 256 * 3;

std::uint32_t ReadLittleEndian(const unsigned char* pucBytes, unsigned int uiBytes)
{
    std::uint32_t uiValue = 0;
    for (unsigned int ui = uiBytes; ui-- > 0;)
        uiValue = (uiValue << 8) | pucBytes[ui];
    return uiValue;
}

std::uint32_t ReadBigEndian32(const unsigned char* pucBytes)
{
    return (static_cast<std::uint32_t>(pucBytes[0]) << 24) | (static_cast<std::uint32_t>(pucBytes[1]) << 16) |
           (static_cast<std::uint32_t>(pucBytes[2]) << 8) | pucBytes[3];
}

// The decoder colours palette pixels of a PNG from a table on its stack that it fills only as far as the
// file's palette chunk goes: a pixel whose index lies past it takes whatever the stack held. Where that
// chunk holds fewer than 256 colours, the decode reads a copy of the file whose palette is padded with
// black to 256 (the decoder checks no chunk checksum). The offset of the palette chunk's length field and
// its length, or false when there is nothing to pad.
bool FindShortPngPalette(const unsigned char* pucData, std::size_t uiSize, std::size_t& uiChunk,
                         std::uint32_t& uiLength)
{
    static const unsigned char aucSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (uiSize < sizeof(aucSignature) || std::memcmp(pucData, aucSignature, sizeof(aucSignature)) != 0)
        return false;
    // The decoder takes the last palette chunk before the end chunk, wherever it lies.
    const std::size_t CHUNK_FRAME = 12; // length, type and checksum around the data
    bool bFound = false;
    std::size_t uiPos = sizeof(aucSignature);
    while (uiSize - uiPos >= CHUNK_FRAME)
    {
        const std::uint32_t uiChunkLength = ReadBigEndian32(pucData + uiPos);
        if (uiChunkLength > uiSize - uiPos - CHUNK_FRAME || std::memcmp(pucData + uiPos + 4, "IEND", 4) == 0)
            break;
        if (std::memcmp(pucData + uiPos + 4, "PLTE", 4) == 0)
        {
            bFound = true;
            uiChunk = uiPos;
            uiLength = uiChunkLength;
        }
        uiPos += CHUNK_FRAME + uiChunkLength;
    }
    return bFound && uiLength > 0 && uiLength % 3 == 0 && uiLength < PNG_FULL_PALETTE;
}

// The decoder colours 1-, 4- and 8-bit pixels through a table on its stack that it fills only as far as
// the file's colour table goes: a pixel whose index lies past the file's table takes whatever the stack
// held. Such a file is refused. The table's length and the pixels' place are worked out as the decoder
// does; bytes past the end of the file read as index 0, as they do in the decoder.
bool BmpColourTableCoversPixels(const unsigned char* pucData, std::size_t uiSize)
{
    const std::int64_t FILE_HEADER = 14;
    if (uiSize < 2 || pucData[0] != 'B' || pucData[1] != 'M')
        return true;
    // The header fields read here, with the bytes past the end of the file as zeros, as the decoder reads
    // them.
    unsigned char aucHeader[30] = {};
    std::memcpy(aucHeader, pucData, uiSize < sizeof(aucHeader) ? uiSize : sizeof(aucHeader));
    const std::int64_t iOffset = static_cast<std::int32_t>(ReadLittleEndian(aucHeader + 10, 4));
    const std::uint32_t uiHeaderSize = ReadLittleEndian(aucHeader + 14, 4);
    const bool bCore = uiHeaderSize == 12;
    const std::uint32_t uiWidth = ReadLittleEndian(aucHeader + 18, bCore ? 2 : 4);
    const std::int32_t iHeight = bCore ? static_cast<std::int32_t>(ReadLittleEndian(aucHeader + 20, 2))
                                       : static_cast<std::int32_t>(ReadLittleEndian(aucHeader + 22, 4));
    const std::uint32_t uiBits = ReadLittleEndian(aucHeader + (bCore ? 24 : 28), 2);
    if (uiBits != 1 && uiBits != 4 && uiBits != 8)
        return true;
    if (iOffset < 0)
        return true; // refused by the decoder
    // The decoder's count of entries: the room between the headers and the pixels, rounded down. That room
    // may be negative: the decoder then keeps no entry at all and colours every pixel from its stack.
    const std::int64_t iRoom = iOffset - FILE_HEADER - (bCore ? 24 : static_cast<std::int64_t>(uiHeaderSize));
    if (!bCore && iRoom < 0)
        return false;
    const std::int64_t iEntries = iRoom / (bCore ? 3 : 4);
    if (iEntries < 0)
        return false;
    if (iEntries == 0 || iEntries >= (std::int64_t{1} << uiBits))
        return true; // none, which the decoder refuses itself, or a full table
    const std::int64_t iRows = std::llabs(iHeight);
    if (uiWidth > MAX_SIDE || iRows > MAX_SIDE)
        return true; // refused by the decoder before any pixel is read
    const std::size_t uiRowBytes = (static_cast<std::size_t>(uiWidth) * uiBits + 7) / 8;
    const std::size_t uiStride = (uiRowBytes + 3) & ~static_cast<std::size_t>(3);
    const unsigned int uiPerByte = 8 / uiBits;
    const unsigned int uiMask = (1u << uiBits) - 1;
    for (std::int64_t iRow = 0; iRow < iRows; ++iRow)
    {
        const std::size_t uiRowStart =
            static_cast<std::size_t>(iOffset) + static_cast<std::size_t>(iRow) * uiStride;
        for (std::uint32_t uiX = 0; uiX < uiWidth; ++uiX)
        {
            const std::size_t uiByte = uiRowStart + uiX / uiPerByte;
            if (uiByte >= uiSize)
                return true;
            const unsigned int uiShift = 8 - uiBits * (uiX % uiPerByte + 1);
            if (((pucData[uiByte] >> uiShift) & uiMask) >= static_cast<std::uint64_t>(iEntries))
                return false;
        }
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
    if (!BmpColourTableCoversPixels(pucData, uiSize))
    {
        ms_pcFailure = "BMP pixels index past the colour table";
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
    std::size_t uiPalette = 0;
    std::uint32_t uiPaletteLength = 0;
    std::unique_ptr<unsigned char[]> spPadded;
    if (FindShortPngPalette(pucData, uiSize, uiPalette, uiPaletteLength))
    {
        const std::size_t uiPaletteData = uiPalette + 8;
        const std::size_t uiPadding = PNG_FULL_PALETTE - uiPaletteLength;
        if (uiSize + uiPadding > static_cast<std::size_t>(INT_MAX))
        {
            ms_pcFailure = "no image data or too much of it";
            return false;
        }
        spPadded.reset(new (std::nothrow) unsigned char[uiSize + uiPadding]);
        if (!spPadded)
        {
            ms_pcFailure = "out of memory";
            return false;
        }
        unsigned char* pucPadded = spPadded.get();
        const std::size_t uiPaletteEnd = uiPaletteData + uiPaletteLength;
        std::memcpy(pucPadded, pucData, uiPaletteEnd);
        std::memset(pucPadded + uiPaletteEnd, 0, uiPadding);
        std::memcpy(pucPadded + uiPaletteEnd + uiPadding, pucData + uiPaletteEnd, uiSize - uiPaletteEnd);
        for (int i = 0; i < 4; ++i)
            pucPadded[uiPalette + static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(PNG_FULL_PALETTE >> (24 - 8 * i));
        pucData = pucPadded;
        uiSize += uiPadding;
    }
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

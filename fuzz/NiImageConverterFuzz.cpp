// Reads arbitrary bytes as an image file (DDS by our reader, PNG, TGA and BMP by stb, JPEG by
// libjpeg-turbo). Any input gives null or pixel data within the size limits whose levels are all readable.
#include <NiImageConverter.h>
#include <NiLogger.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    NiImageConverter* pkConverter = NiImageConverter::GetImageConverter();
    NiPixelDataPtr spImage = pkConverter->ReadImage(pucData, uiSize, "fuzz");
    if (!spImage)
        return 0;
    if (!spImage->GetPixels() || spImage->GetWidth() == 0 || spImage->GetHeight() == 0 ||
        spImage->GetWidth() > NiPixelData::MAX_SIDE || spImage->GetHeight() > NiPixelData::MAX_SIDE)
        std::abort();
    std::size_t uiTotal = 0;
    unsigned int uiSum = 0;
    for (unsigned int uiLevel = 0; uiLevel < spImage->GetNumMipmapLevels(); ++uiLevel)
    {
        const unsigned char* pucLevel = spImage->GetPixels(uiLevel);
        std::size_t uiBytes = spImage->GetSizeInBytes(uiLevel);
        // Touch the first and last byte of every level: both lie inside the allocation.
        uiSum += pucLevel[0] + pucLevel[uiBytes - 1];
        uiTotal += uiBytes;
    }
    if (uiTotal != spImage->GetTotalSizeInBytes())
        std::abort();
    return static_cast<int>(uiSum & 0);
}

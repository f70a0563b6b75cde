// Reads arbitrary bytes as an image file (DDS by our reader, PNG, TGA and BMP by stb, JPEG by
// libjpeg-turbo). Any input gives null or pixel data within the size limits whose levels are all readable,
// and reading the bytes as a file (served from memory through the file hooks, as pack archives serve
// them) gives the same image as reading them from memory.
#include <NiFile.h>
#include <NiImageConverter.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
const std::uint8_t* s_pucInput = nullptr;
std::size_t s_uiInputSize = 0;

class InputFile : public NiFile
{
public:
    operator bool() const override { return true; }
    unsigned int Read(void* pvBuffer, unsigned int uiBytes) override
    {
        std::size_t uiCount = uiBytes < s_uiInputSize - m_uiPos ? uiBytes : s_uiInputSize - m_uiPos;
        if (uiCount)
            std::memcpy(pvBuffer, s_pucInput + m_uiPos, uiCount);
        m_uiPos += uiCount;
        return static_cast<unsigned int>(uiCount);
    }
    unsigned int GetFileSize() const override { return static_cast<unsigned int>(s_uiInputSize); }

    static NiFile* Create(const char*, OpenMode, unsigned int) { return new InputFile; }

private:
    std::size_t m_uiPos = 0;
};

void CheckLevels(NiPixelData* pkImage)
{
    if (!pkImage->GetPixels() || pkImage->GetWidth() == 0 || pkImage->GetHeight() == 0 ||
        pkImage->GetWidth() > NiPixelData::MAX_SIDE || pkImage->GetHeight() > NiPixelData::MAX_SIDE)
        std::abort();
    std::size_t uiTotal = 0;
    unsigned int uiSum = 0;
    for (unsigned int uiLevel = 0; uiLevel < pkImage->GetNumMipmapLevels(); ++uiLevel)
    {
        const unsigned char* pucLevel = pkImage->GetPixels(uiLevel);
        std::size_t uiBytes = pkImage->GetSizeInBytes(uiLevel);
        // Touch the first and last byte of every level: both lie inside the allocation.
        uiSum += pucLevel[0] + pucLevel[uiBytes - 1];
        uiTotal += uiBytes;
    }
    if (uiTotal != pkImage->GetTotalSizeInBytes())
        std::abort();
    static volatile unsigned int s_uiSink;
    s_uiSink = uiSum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    NiImageConverter* pkConverter = NiImageConverter::GetImageConverter();
    NiPixelDataPtr spImage = pkConverter->ReadImage(pucData, uiSize, "fuzz");
    if (spImage)
        CheckLevels(spImage);

    s_pucInput = pucData;
    s_uiInputSize = uiSize;
    NiFile::SetFileCreateFunc(InputFile::Create);
    NiPixelDataPtr spFromFile = pkConverter->ReadImageFile("fuzz", nullptr);
    NiFile::SetFileCreateFunc(nullptr);
    if (!spImage != !spFromFile)
        std::abort();
    if (spFromFile &&
        (spFromFile->GetPixelFormat() != spImage->GetPixelFormat() ||
         spFromFile->GetWidth() != spImage->GetWidth() || spFromFile->GetHeight() != spImage->GetHeight() ||
         spFromFile->GetTotalSizeInBytes() != spImage->GetTotalSizeInBytes() ||
         std::memcmp(spFromFile->GetPixels(), spImage->GetPixels(), spImage->GetTotalSizeInBytes())))
        std::abort();
    return 0;
}

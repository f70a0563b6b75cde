#pragma once

#include "NiEngineExport.h"
#include "NiPixelData.h"
#include "NiRefObject.h"

class NiFile;

#include <cstddef>

NiSmartPointer(NiImageConverter);

// Reads image files into pixel data: PNG, TGA and BMP (decoded to RGB24, or RGBA32 when the image has
// alpha), JPEG (RGB24, through libjpeg-turbo; refused where the build has no libjpeg) and DDS
// (DXT1, DXT5 kept compressed with their mipmaps; uncompressed 24- and 32-bit turned into RGB24 and RGBA32).
// Files are opened through NiFile::GetFile, so its hooks (pack archives) apply. Any bad image (truncated,
// sizes the file cannot hold, sides of 0 or above NiPixelData::MAX_SIDE, more than NiPixelData::MAX_PIXELS
// pixels) gives null and one message of type MESSAGE_TYPE through NiLogger.
class NIENGINE_API NiImageConverter : public NiRefObject
{
public:
    enum
    {
        MESSAGE_TYPE = 0
    };
    // Files above this size are refused before they are read.
    static const std::size_t MAX_FILE_SIZE;

    NiImageConverter() = default;

    // True when the name ends in an extension this converter reads.
    virtual bool CanReadImageFile(const char* pcFilename) const;
    // The image as new pixel data (the caller holds it), or null. A destination of the same sizes and
    // format is filled and returned instead of new pixel data.
    virtual NiPixelData* ReadImageFile(const char* pcFilename, NiPixelData* pkOptDest);
    // The image in the bytes (any supported format, told by its content); the name is for messages.
    NiPixelData* ReadImage(const unsigned char* pucData, std::size_t uiSize, const char* pcName);

    // The converter the engine reads images with; never null. Null restores the built-in one.
    static NiImageConverter* GetImageConverter();
    static void SetImageConverter(NiImageConverter* pkConverter);

protected:
    ~NiImageConverter() override;

    static void Report(const char* pcName, const char* pcFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    struct DDSLayout;
    static bool ReadDDSHeader(const unsigned char* pucHeader, std::size_t uiFileSize, const char* pcName,
                              DDSLayout& kLayout);
    static NiPixelData* CreateDDSImage(const DDSLayout& kLayout, const char* pcName);
    static void ConvertDDSPixels(const DDSLayout& kLayout, const unsigned char* pucSource,
                                 NiPixelData* pkImage);
    NiPixelData* ReadDDS(const unsigned char* pucData, std::size_t uiSize, const char* pcName);
    NiPixelData* ReadDDSFile(NiFile& kFile, const unsigned char* pucHeader, std::size_t uiSize,
                             const char* pcName);
    NiPixelData* ReadWithStb(const unsigned char* pucData, std::size_t uiSize, const char* pcName);
    NiPixelData* ReadJpeg(const unsigned char* pucData, std::size_t uiSize, const char* pcName);
    // Sizes from a header within the limits and within what the file can hold; reports otherwise.
    static bool HeaderSizesFit(unsigned int uiWidth, unsigned int uiHeight, const unsigned char* pucData,
                               std::size_t uiSize, const char* pcName);
};

/*
 * Turns image files or in-memory bytes into NiPixelData, choosing the decoder from the leading
 * bytes: DDS is parsed here, JPEG goes to NiJpegImage and everything else goes to NiStbImage. Each
 * path checks the sizes a header claims against fixed limits, and against what the file's length
 * could hold, before any pixel buffer is allocated. DDS files are read straight from the open file
 * after a 128-byte header; other files are first read whole into memory. Failures return null
 * after a message through Report, and a process-wide converter is created on first use under a
 * mutex.
 */
#include "NiImageConverter.h"

#include "NiFile.h"
#include "NiJpegImage.h"
#include "NiLogger.h"
#include "NiStbImage.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

// Files above 256 MiB are refused by ReadImageFile before anything is read into memory.
const std::size_t NiImageConverter::MAX_FILE_SIZE = 256u * 1024u * 1024u;

namespace
{
std::mutex s_kConverterMutex;
NiImageConverterPtr s_spConverter;

std::uint32_t ReadU32(const unsigned char* pucBytes)
{
    // Little-endian: the bytes 01 02 03 04 give 0x04030201.
    return static_cast<std::uint32_t>(pucBytes[0]) | (static_cast<std::uint32_t>(pucBytes[1]) << 8) |
           (static_cast<std::uint32_t>(pucBytes[2]) << 16) | (static_cast<std::uint32_t>(pucBytes[3]) << 24);
}

// Frees an object that nothing holds yet (its count is zero).
template <class T> void Drop(T* pkObject)
{
    NiPointer<T> spDrop = pkObject;
}

bool SidesInRange(unsigned int uiWidth, unsigned int uiHeight)
{
    // The product is taken in 64 bits, so two large sides cannot wrap around before the
    // comparison.
    return uiWidth > 0 && uiHeight > 0 && uiWidth <= NiPixelData::MAX_SIDE &&
           uiHeight <= NiPixelData::MAX_SIDE &&
           static_cast<std::uint64_t>(uiWidth) * uiHeight <= NiPixelData::MAX_PIXELS;
}

bool EndsWithIgnoringCase(const char* pcName, const char* pcSuffix)
{
    std::size_t uiName = std::strlen(pcName), uiSuffix = std::strlen(pcSuffix);
    if (uiName < uiSuffix)
        return false;
    // Only the name's characters are lowered, so the suffix must be passed in lower case.
    for (std::size_t ui = 0; ui < uiSuffix; ++ui)
    {
        if (std::tolower(static_cast<unsigned char>(pcName[uiName - uiSuffix + ui])) != pcSuffix[ui])
            return false;
    }
    return true;
}

// The most pixels a file of the size can really hold: a bound well above what each format's best
// compression reaches, so that a small file claiming a huge image is refused before anything is
// allocated (the decoder would otherwise fill the missing pixels in).
// A PNG chunk that claims more bytes than the file holds makes the decoder grow its buffer to the claim,
// gigabytes from a file of a few hundred bytes; so does a chunk header cut by the end of the file, whose
// missing bytes the decoder reads as zeros.
bool PngChunksFitIn(const unsigned char* pucData, std::size_t uiSize)
{
    static const unsigned char aucSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Data without the PNG signature is not checked here and passes.
    if (uiSize < sizeof(aucSignature) || std::memcmp(pucData, aucSignature, sizeof(aucSignature)) != 0)
        return true;
    const std::size_t CHUNK_FRAME = 12; // length, type and checksum around the data
    std::size_t uiPos = sizeof(aucSignature);
    // uiPos never passes uiSize, because each chunk's length is checked against the bytes left
    // before uiPos moves past the chunk.
    while (uiSize - uiPos >= CHUNK_FRAME)
    {
        const unsigned char* pucChunk = pucData + uiPos;
        const std::uint64_t uiLength =
            (std::uint64_t{pucChunk[0]} << 24) | (pucChunk[1] << 16) | (pucChunk[2] << 8) | pucChunk[3];
        if (uiLength > uiSize - uiPos - CHUNK_FRAME)
            return false;
        if (std::memcmp(pucChunk + 4, "IEND", 4) == 0)
            return true;
        uiPos += CHUNK_FRAME + static_cast<std::size_t>(uiLength);
    }
    // Running out of bytes is accepted only on an exact chunk boundary: a 40-byte file whose
    // chunks end at byte 33 leaves 7 bytes of a cut header and fails.
    return uiPos == uiSize;
}

std::uint64_t MostPixelsIn(const unsigned char* pucData, std::size_t uiSize)
{
    // The bound is the byte count times the pixels per byte for the format named by the leading
    // bytes, and an unknown format allows one pixel per byte. A 1000-byte PNG may claim up to
    // 8,256,000 pixels, so 4096x4096 is refused, while a 1000-byte BMP may claim 8,000.
    std::uint64_t uiPerByte = 1;
    if (uiSize >= 8 && std::memcmp(pucData, "\x89PNG", 4) == 0)
        uiPerByte = 8 * 1032; // 1-bit pixels at deflate's best ratio
    else if (uiSize >= 2 && pucData[0] == 0xFF && pucData[1] == 0xD8)
        uiPerByte = 1024; // a few bits per block of 8x8 pixels
    else if (uiSize >= 2 && pucData[0] == 'B' && pucData[1] == 'M')
        uiPerByte = 8; // 1-bit pixels, uncompressed
    else if (uiSize >= 3 && pucData[2] >= 9)
        uiPerByte = 128; // run-length TGA: up to 128 pixels per packet
    return uiPerByte * uiSize;
}

// DDS header fields: offsets from the start of the file (after the 4-byte magic).
enum : std::size_t
{
    DDS_HEADER_END = 128,
    DDS_SIZE = 4,
    DDS_FLAGS = 8,
    DDS_HEIGHT = 12,
    DDS_WIDTH = 16,
    DDS_DEPTH = 24,
    DDS_MIPMAPCOUNT = 28,
    DDS_PF_SIZE = 76,
    DDS_PF_FLAGS = 80,
    DDS_PF_FOURCC = 84,
    DDS_PF_BITCOUNT = 88,
    DDS_PF_RMASK = 92,
    DDS_PF_GMASK = 96,
    DDS_PF_BMASK = 100,
    DDS_PF_AMASK = 104,
    DDS_CAPS2 = 112
};
enum : std::uint32_t
{
    DDSD_MIPMAPCOUNT = 0x20000,
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDSCAPS2_CUBEMAP = 0x200,
    DDSCAPS2_VOLUME = 0x200000,
    FOURCC_DXT1 = 0x31545844, // "DXT1"
    FOURCC_DXT5 = 0x35545844  // "DXT5"
};

// Position of the lowest set bit of a byte-wide channel mask, or -1 for a mask that is not one whole byte.
int ChannelShift(std::uint32_t uiMask)
{
    // Only a mask of exactly 0xFF at a byte boundary passes: 0x00FF0000 gives 16, while 0xF800 or
    // 0xFFFF gives -1.
    for (int iShift = 0; iShift <= 24; iShift += 8)
    {
        if (uiMask == (0xFFu << iShift))
            return iShift;
    }
    return -1;
}
} // namespace

NiImageConverter::~NiImageConverter() = default;

NiImageConverter* NiImageConverter::GetImageConverter()
{
    std::lock_guard<std::mutex> kLock(s_kConverterMutex);
    // If allocation fails, null is returned and the next call tries again.
    if (!s_spConverter)
        s_spConverter = new (std::nothrow) NiImageConverter;
    return s_spConverter;
}

void NiImageConverter::SetImageConverter(NiImageConverter* pkConverter)
{
    std::lock_guard<std::mutex> kLock(s_kConverterMutex);
    // The previous converter loses this reference, and a null argument makes the next
    // GetImageConverter create a default one.
    s_spConverter = pkConverter;
}

void NiImageConverter::Report(const char* pcName, const char* pcFormat, ...)
{
    char acReason[256];
    va_list kArgs;
    va_start(kArgs, pcFormat);
    // A reason longer than the buffer is cut to fit by vsnprintf.
    std::vsnprintf(acReason, sizeof(acReason), pcFormat, kArgs);
    va_end(kArgs);
    char acText[1024];
    // A null name is shown as empty quotes.
    std::snprintf(acText, sizeof(acText), "NiImageConverter: \"%s\": %s\n", pcName ? pcName : "", acReason);
    NiLogger::Log(MESSAGE_TYPE, acText);
}

bool NiImageConverter::CanReadImageFile(const char* pcFilename) const
{
    if (!pcFilename)
        return false;
    // Only the extension is looked at here; ReadImage later picks the decoder from the file's
    // bytes.
    for (const char* pcSuffix : {".dds", ".png", ".tga", ".bmp"})
    {
        if (EndsWithIgnoringCase(pcFilename, pcSuffix))
            return true;
    }
    return NiJpegImage::IsAvailable() &&
           (EndsWithIgnoringCase(pcFilename, ".jpg") || EndsWithIgnoringCase(pcFilename, ".jpeg"));
}

NiPixelData* NiImageConverter::ReadImageFile(const char* pcFilename, NiPixelData* pkOptDest)
{
    // A null name goes straight to the open-failure report.
    std::unique_ptr<NiFile> spFile(pcFilename ? NiFile::GetFile(pcFilename, NiFile::READ_ONLY) : nullptr);
    if (!spFile)
    {
        Report(pcFilename, "cannot open the file");
        return nullptr;
    }
    std::size_t uiSize = spFile->GetFileSize();
    if (uiSize == 0 || uiSize > MAX_FILE_SIZE)
    {
        Report(pcFilename, "file of %u bytes is empty or too large", static_cast<unsigned int>(uiSize));
        return nullptr;
    }
    unsigned char aucHeader[DDS_HEADER_END];
    // Up to 128 bytes, enough for the whole DDS header, are read first; a shorter file is read
    // whole here.
    const std::size_t uiHeader = uiSize < sizeof(aucHeader) ? uiSize : sizeof(aucHeader);
    if (spFile->Read(aucHeader, static_cast<unsigned int>(uiHeader)) != uiHeader)
    {
        Report(pcFilename, "read error");
        return nullptr;
    }
    NiPixelData* pkImage = nullptr;
    if (uiHeader >= 4 && std::memcmp(aucHeader, "DDS ", 4) == 0)
    {
        // The DDS path continues reading from the open file, whose position is now just past the
        // header.
        pkImage = ReadDDSFile(*spFile, aucHeader, uiSize, pcFilename);
    }
    else
    {
        std::unique_ptr<unsigned char[]> spBytes(new (std::nothrow) unsigned char[uiSize]);
        if (!spBytes)
        {
            Report(pcFilename, "out of memory");
            return nullptr;
        }
        std::memcpy(spBytes.get(), aucHeader, uiHeader);
        const std::size_t uiRest = uiSize - uiHeader;
        if (spFile->Read(spBytes.get() + uiHeader, static_cast<unsigned int>(uiRest)) != uiRest)
        {
            Report(pcFilename, "read error");
            return nullptr;
        }
        // The file is released before decoding, since the whole image is now in memory.
        spFile.reset();
        pkImage = ReadImage(spBytes.get(), uiSize, pcFilename);
    }
    if (!pkImage || !pkOptDest)
        return pkImage;
    // If the destination differs from the decoded image in format, sizes or byte count, or has no
    // pixels, the new image is returned instead and pkOptDest is left as it was.
    if (pkOptDest->GetPixelFormat() != pkImage->GetPixelFormat() ||
        pkOptDest->GetWidth() != pkImage->GetWidth() || pkOptDest->GetHeight() != pkImage->GetHeight() ||
        pkOptDest->GetTotalSizeInBytes() != pkImage->GetTotalSizeInBytes() || !pkOptDest->GetPixels())
        return pkImage;
    std::memcpy(pkOptDest->GetPixels(), pkImage->GetPixels(), pkImage->GetTotalSizeInBytes());
    // Once its pixels are copied, the new image is freed and the caller gets pkOptDest.
    Drop(pkImage);
    return pkOptDest;
}

NiPixelData* NiImageConverter::ReadImage(const unsigned char* pucData, std::size_t uiSize, const char* pcName)
{
    if (!pucData || uiSize == 0)
    {
        Report(pcName, "no image data");
        return nullptr;
    }
    // The decoder is chosen by the leading bytes and not by the name, so a misnamed file still
    // reaches the right reader.
    if (uiSize >= 4 && std::memcmp(pucData, "DDS ", 4) == 0)
        return ReadDDS(pucData, uiSize, pcName);
    // JPEG goes to libjpeg-turbo, never to stb, whose decoder reads outside its Huffman tables on
    // damaged files; a build without libjpeg reads no JPEG at all.
    if (uiSize >= 2 && pucData[0] == 0xFF && pucData[1] == 0xD8)
    {
        if (NiJpegImage::IsAvailable())
            return ReadJpeg(pucData, uiSize, pcName);
        Report(pcName, "JPEG images are not supported");
        return nullptr;
    }
    return ReadWithStb(pucData, uiSize, pcName);
}

// What a DDS header says: the image's sizes and levels, the format they are kept in, and how the file's
// pixels become that format (bytes per pixel and channel shifts of an uncompressed file; 0 when its
// blocks are kept as they are).
struct NiImageConverter::DDSLayout
{
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    std::uint32_t m_uiLevels = 1;
    NiPixelFormat m_kFormat;
    unsigned int m_uiFileBytesPerPixel = 0;
    // Right shifts that bring the red, green, blue and alpha bytes to the bottom of a pixel value;
    // alpha stays -1 when the format has none.
    int m_aiShift[4] = {-1, -1, -1, -1};
};

bool NiImageConverter::ReadDDSHeader(const unsigned char* pucHeader, std::size_t uiFileSize,
                                     const char* pcName, DDSLayout& kLayout)
{
    if (uiFileSize < DDS_HEADER_END)
    {
        Report(pcName, "truncated DDS header");
        return false;
    }
    // The header and its pixel-format part must state their fixed sizes of 124 and 32 bytes;
    // anything else is refused.
    if (ReadU32(pucHeader + DDS_SIZE) != 124 || ReadU32(pucHeader + DDS_PF_SIZE) != 32)
    {
        Report(pcName, "bad DDS header");
        return false;
    }
    std::uint32_t uiWidth = ReadU32(pucHeader + DDS_WIDTH);
    std::uint32_t uiHeight = ReadU32(pucHeader + DDS_HEIGHT);
    if (!SidesInRange(uiWidth, uiHeight))
    {
        Report(pcName, "image of %ux%u pixels is out of range", uiWidth, uiHeight);
        return false;
    }
    if ((ReadU32(pucHeader + DDS_CAPS2) & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) ||
        ReadU32(pucHeader + DDS_DEPTH) > 1)
    {
        Report(pcName, "cube and volume DDS files are not supported");
        return false;
    }
    std::uint32_t uiLevels = 1;
    // A mipmap count is used only when its flag is set and the count is nonzero; otherwise the
    // image has one level.
    if ((ReadU32(pucHeader + DDS_FLAGS) & DDSD_MIPMAPCOUNT) && ReadU32(pucHeader + DDS_MIPMAPCOUNT) > 0)
        uiLevels = ReadU32(pucHeader + DDS_MIPMAPCOUNT);
    // A count past the full chain for these sides is refused before it can drive the size sum and
    // the allocation.
    if (uiLevels > NiPixelData::ComputeFullMipmapLevels(uiWidth, uiHeight))
    {
        Report(pcName, "DDS mipmap count %u does not fit %ux%u pixels", uiLevels, uiWidth, uiHeight);
        return false;
    }
    kLayout.m_uiWidth = uiWidth;
    kLayout.m_uiHeight = uiHeight;
    kLayout.m_uiLevels = uiLevels;

    std::uint32_t uiPixelFlags = ReadU32(pucHeader + DDS_PF_FLAGS);
    std::uint32_t uiFourCC = ReadU32(pucHeader + DDS_PF_FOURCC);
    std::uint32_t uiBits = ReadU32(pucHeader + DDS_PF_BITCOUNT);
    int* aiShift = kLayout.m_aiShift;
    if (uiPixelFlags & DDPF_FOURCC)
    {
        if (uiFourCC == FOURCC_DXT1)
            kLayout.m_kFormat = NiPixelFormat::DXT1;
        else if (uiFourCC == FOURCC_DXT5)
            kLayout.m_kFormat = NiPixelFormat::DXT5;
        else
        {
            Report(pcName, "unsupported DDS pixel format");
            return false;
        }
    }
    else if ((uiPixelFlags & DDPF_RGB) && (uiBits == 24 || uiBits == 32))
    {
        for (int iChannel = 0; iChannel < 3; ++iChannel)
            aiShift[iChannel] = ChannelShift(ReadU32(pucHeader + DDS_PF_RMASK + 4 * iChannel));
        // Alpha is taken only from a 32-bit format that flags it; a 32-bit format without the flag
        // becomes RGB24 and skips its fourth byte.
        bool bAlpha = uiBits == 32 && (uiPixelFlags & DDPF_ALPHAPIXELS);
        if (bAlpha)
            aiShift[3] = ChannelShift(ReadU32(pucHeader + DDS_PF_AMASK));
        // A shift of 24 in a 24-bit format is refused because it points past the pixel's bytes,
        // while an absent alpha keeps -1 and passes.
        if (aiShift[0] < 0 || aiShift[1] < 0 || aiShift[2] < 0 || (bAlpha && aiShift[3] < 0) ||
            aiShift[0] >= static_cast<int>(uiBits) || aiShift[1] >= static_cast<int>(uiBits) ||
            aiShift[2] >= static_cast<int>(uiBits) || aiShift[3] >= static_cast<int>(uiBits))
        {
            Report(pcName, "unsupported DDS pixel format");
            return false;
        }
        kLayout.m_uiFileBytesPerPixel = uiBits / 8;
        kLayout.m_kFormat = bAlpha ? NiPixelFormat::RGBA32 : NiPixelFormat::RGB24;
    }
    else
    {
        Report(pcName, "unsupported DDS pixel format");
        return false;
    }

    // The file must hold every level before anything is allocated.
    std::size_t uiNeeded = 0;
    for (std::uint32_t ui = 0; ui < uiLevels; ++ui)
    {
        // Each level halves the sides, never below 1: a 4x2 image with 3 levels needs 4x2, 2x1 and
        // 1x1, which is 11 pixels or 44 bytes at 4 bytes per pixel.
        std::uint32_t uiW = uiWidth >> ui ? uiWidth >> ui : 1;
        std::uint32_t uiH = uiHeight >> ui ? uiHeight >> ui : 1;
        uiNeeded += kLayout.m_uiFileBytesPerPixel
                        ? static_cast<std::size_t>(uiW) * uiH * kLayout.m_uiFileBytesPerPixel
                        : NiPixelData::ComputeLevelBytes(uiW, uiH, kLayout.m_kFormat);
    }
    // The subtraction cannot wrap, since files under 128 bytes were refused at the top.
    if (uiFileSize - DDS_HEADER_END < uiNeeded)
    {
        // Both counts are below MAX_FILE_SIZE and MAX_PIXELS x 4 x 4/3, so they fit the message's width.
        Report(pcName, "DDS data of %u bytes is shorter than its sizes and mipmaps need (%u)",
               static_cast<unsigned int>(uiFileSize - DDS_HEADER_END), static_cast<unsigned int>(uiNeeded));
        return false;
    }
    return true;
}

NiPixelData* NiImageConverter::CreateDDSImage(const DDSLayout& kLayout, const char* pcName)
{
    NiPixelData* pkImage = new (std::nothrow)
        NiPixelData(kLayout.m_uiWidth, kLayout.m_uiHeight, kLayout.m_kFormat, kLayout.m_uiLevels);
    // A pixel object whose buffer could not be allocated is released through Drop before the
    // report.
    if (!pkImage || !pkImage->GetPixels())
    {
        Drop(pkImage);
        Report(pcName, "out of memory");
        return nullptr;
    }
    return pkImage;
}

void NiImageConverter::ConvertDDSPixels(const DDSLayout& kLayout, const unsigned char* pucSource,
                                        NiPixelData* pkImage)
{
    const unsigned int uiFileBytes = kLayout.m_uiFileBytesPerPixel;
    // The target takes 3 or 4 bytes per pixel from its format, while the source advances by the
    // file's pixel width, so a 32-bit file without alpha drops its fourth byte.
    const unsigned int uiChannels = kLayout.m_kFormat.GetBitsPerPixel() / 8;
    for (std::uint32_t uiLevel = 0; uiLevel < kLayout.m_uiLevels; ++uiLevel)
    {
        unsigned char* pucTarget = pkImage->GetPixels(uiLevel);
        std::size_t uiPixels =
            static_cast<std::size_t>(pkImage->GetWidth(uiLevel)) * pkImage->GetHeight(uiLevel);
        for (std::size_t uiPixel = 0; uiPixel < uiPixels; ++uiPixel, pucSource += uiFileBytes)
        {
            // Bytes are joined little-endian, and each shift brings one channel's byte to the
            // bottom: with a red mask of 0x00FF0000, the file bytes B G R A give a value whose
            // shift by 16 leaves R.
            std::uint32_t uiValue = pucSource[0] | (pucSource[1] << 8) | (pucSource[2] << 16) |
                                    (uiFileBytes == 4 ? static_cast<std::uint32_t>(pucSource[3]) << 24 : 0u);
            for (unsigned int uiChannel = 0; uiChannel < uiChannels; ++uiChannel)
                *pucTarget++ = static_cast<unsigned char>(uiValue >> kLayout.m_aiShift[uiChannel]);
        }
    }
}

NiPixelData* NiImageConverter::ReadDDS(const unsigned char* pucData, std::size_t uiSize, const char* pcName)
{
    DDSLayout kLayout;
    if (!ReadDDSHeader(pucData, uiSize, pcName, kLayout))
        return nullptr;
    NiPixelData* pkImage = CreateDDSImage(kLayout, pcName);
    if (!pkImage)
        return nullptr;
    // Uncompressed pixels are rearranged per channel, while compressed blocks are copied as they
    // lie.
    if (kLayout.m_uiFileBytesPerPixel)
        ConvertDDSPixels(kLayout, pucData + DDS_HEADER_END, pkImage);
    else
        std::memcpy(pkImage->GetPixels(), pucData + DDS_HEADER_END, pkImage->GetTotalSizeInBytes());
    return pkImage;
}

// Compressed levels are kept as the file holds them: they go from the file straight into the pixel data.
NiPixelData* NiImageConverter::ReadDDSFile(NiFile& kFile, const unsigned char* pucHeader, std::size_t uiSize,
                                           const char* pcName)
{
    DDSLayout kLayout;
    if (!ReadDDSHeader(pucHeader, uiSize, pcName, kLayout))
        return nullptr;
    NiPixelData* pkImage = CreateDDSImage(kLayout, pcName);
    if (!pkImage)
        return nullptr;
    // An uncompressed file is read whole past the header into a scratch buffer and then converted;
    // compressed data is read straight into the image.
    std::size_t uiBytes =
        kLayout.m_uiFileBytesPerPixel ? uiSize - DDS_HEADER_END : pkImage->GetTotalSizeInBytes();
    std::unique_ptr<unsigned char[]> spConverted;
    unsigned char* pucTarget = pkImage->GetPixels();
    if (kLayout.m_uiFileBytesPerPixel)
    {
        spConverted.reset(new (std::nothrow) unsigned char[uiBytes]);
        pucTarget = spConverted.get();
        if (!pucTarget)
        {
            Drop(pkImage);
            Report(pcName, "out of memory");
            return nullptr;
        }
    }
    // On a short read, the partly filled image is freed and null is returned.
    if (kFile.Read(pucTarget, static_cast<unsigned int>(uiBytes)) != uiBytes)
    {
        Drop(pkImage);
        Report(pcName, "read error");
        return nullptr;
    }
    if (spConverted)
        ConvertDDSPixels(kLayout, spConverted.get(), pkImage);
    return pkImage;
}

NiPixelData* NiImageConverter::ReadWithStb(const unsigned char* pucData, std::size_t uiSize,
                                           const char* pcName)
{
    NiStbImage::Info kInfo;
    if (!NiStbImage::ReadInfo(pucData, uiSize, kInfo))
    {
        Report(pcName, "unknown or damaged image: %s", NiStbImage::GetFailureReason());
        return nullptr;
    }
    // The sizes are checked against the limits and against the file's length before the full-size
    // buffer is allocated.
    if (!HeaderSizesFit(kInfo.m_uiWidth, kInfo.m_uiHeight, pucData, uiSize, pcName))
        return nullptr;
    // Gray with alpha and RGBA both become RGBA32, and the decoder is then asked for 4 components;
    // every other image gets 3.
    bool bAlpha = kInfo.m_uiChannels == 2 || kInfo.m_uiChannels == 4;
    const NiPixelFormat& kFormat = bAlpha ? NiPixelFormat::RGBA32 : NiPixelFormat::RGB24;
    NiPixelData* pkImage = new (std::nothrow) NiPixelData(kInfo.m_uiWidth, kInfo.m_uiHeight, kFormat, 1);
    if (!pkImage || !pkImage->GetPixels())
    {
        Drop(pkImage);
        Report(pcName, "out of memory");
        return nullptr;
    }
    if (!NiStbImage::Decode(pucData, uiSize, kInfo, bAlpha ? 4 : 3, pkImage->GetPixels()))
    {
        Drop(pkImage);
        Report(pcName, "cannot decode the image: %s", NiStbImage::GetFailureReason());
        return nullptr;
    }
    return pkImage;
}

bool NiImageConverter::HeaderSizesFit(unsigned int uiWidth, unsigned int uiHeight,
                                      const unsigned char* pucData, std::size_t uiSize, const char* pcName)
{
    if (!SidesInRange(uiWidth, uiHeight))
    {
        Report(pcName, "image of %ux%u pixels is out of range", uiWidth, uiHeight);
        return false;
    }
    if (!PngChunksFitIn(pucData, uiSize))
    {
        Report(pcName, "PNG chunk longer than the file");
        return false;
    }
    if (static_cast<std::uint64_t>(uiWidth) * uiHeight > MostPixelsIn(pucData, uiSize))
    {
        Report(pcName, "image of %ux%u pixels cannot be held by %u bytes", uiWidth, uiHeight,
               static_cast<unsigned int>(uiSize));
        return false;
    }
    return true;
}

NiPixelData* NiImageConverter::ReadJpeg(const unsigned char* pucData, std::size_t uiSize, const char* pcName)
{
    NiJpegImage::Info kInfo;
    if (!NiJpegImage::ReadInfo(pucData, uiSize, kInfo))
    {
        Report(pcName, "unknown or damaged image: %s", NiJpegImage::GetFailureReason());
        return nullptr;
    }
    if (!HeaderSizesFit(kInfo.m_uiWidth, kInfo.m_uiHeight, pucData, uiSize, pcName))
        return nullptr;
    // JPEG images always become RGB24, with no alpha channel.
    NiPixelData* pkImage =
        new (std::nothrow) NiPixelData(kInfo.m_uiWidth, kInfo.m_uiHeight, NiPixelFormat::RGB24, 1);
    if (!pkImage || !pkImage->GetPixels())
    {
        Drop(pkImage);
        Report(pcName, "out of memory");
        return nullptr;
    }
    if (!NiJpegImage::Decode(pucData, uiSize, kInfo, pkImage->GetPixels()))
    {
        Drop(pkImage);
        Report(pcName, "cannot decode the image: %s", NiJpegImage::GetFailureReason());
        return nullptr;
    }
    return pkImage;
}

/*
 * Image with a chain of mipmap levels, all stored back to back in one calloc'd block. m_puiOffsets
 * gives the byte offset where each level starts. Allocate checks the format and sizes, then builds
 * the offsets and the block. Each level is half the size of the one above, with each side at least
 * 1. Accessors derive per-level sizes by shifting and return 0 or null for a level out of range.
 * SaveBinary writes a header of five 32-bit values followed by the raw bytes. LoadBinary checks
 * those sizes against the bytes left in the stream before allocating, and fails the stream when
 * they cannot be filled.
 */
#include "NiPixelData.h"

#include "NiCloningProcess.h"
#include "NiStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

NiImplementRTTI(NiPixelData, NiObject);

NiPixelData::NiPixelData() = default;

NiPixelData::NiPixelData(unsigned int uiWidth, unsigned int uiHeight, const NiPixelFormat& kFormat,
                         unsigned int uiMipmapLevels)
{
    Allocate(uiWidth, uiHeight, kFormat, uiMipmapLevels);
}

NiPixelData::~NiPixelData()
{
    Release();
}

// Frees both buffers, nulls the pointers and zeroes the sizes. This means it can run twice.
// m_kFormat is left as it is.
void NiPixelData::Release()
{
    std::free(m_pucPixels);
    delete[] m_puiOffsets;
    m_pucPixels = nullptr;
    m_puiOffsets = nullptr;
    m_uiWidth = m_uiHeight = m_uiPixelStride = m_uiMipmapLevels = 0;
    m_uiTotalBytes = 0;
}

// Compressed sizes count 4x4 blocks, rounded up. For example, 10x6 in DXT1 is 3x2 blocks times 8
// bytes, which is 48 bytes. Uncompressed sizes are width times height times whole bytes per pixel;
// for example, 4x2 at 24 bits is 24 bytes.
std::size_t NiPixelData::ComputeLevelBytes(unsigned int uiWidth, unsigned int uiHeight,
                                           const NiPixelFormat& kFormat)
{
    if (kFormat.GetCompressed())
    {
        std::size_t uiBlocksX = (static_cast<std::size_t>(uiWidth) + 3) / 4;
        std::size_t uiBlocksY = (static_cast<std::size_t>(uiHeight) + 3) / 4;
        return uiBlocksX * uiBlocksY * kFormat.GetBlockBytes();
    }
    return static_cast<std::size_t>(uiWidth) * uiHeight * (kFormat.GetBitsPerPixel() / 8);
}

// Counts levels until both sides reach 1. For example, 8x2 goes 8x2, 4x1, 2x1, 1x1, which is 4
// levels.
unsigned int NiPixelData::ComputeFullMipmapLevels(unsigned int uiWidth, unsigned int uiHeight)
{
    unsigned int uiLevels = 1;
    while (uiWidth > 1 || uiHeight > 1)
    {
        uiWidth = uiWidth > 1 ? uiWidth / 2 : 1;
        uiHeight = uiHeight > 1 ? uiHeight / 2 : 1;
        ++uiLevels;
    }
    return uiLevels;
}

bool NiPixelData::Allocate(unsigned int uiWidth, unsigned int uiHeight, const NiPixelFormat& kFormat,
                           unsigned int uiMipmapLevels)
{
    // The old image is always released first, so any failure below leaves the object empty but
    // holding the new format.
    Release();
    m_kFormat = kFormat;
    bool bKnownFormat =
        kFormat.GetCompressed() || kFormat.GetBitsPerPixel() == 24 || kFormat.GetBitsPerPixel() == 32;
    // The pixel count is multiplied in 64 bits, so a large width times a large height cannot wrap
    // before it is compared with MAX_PIXELS.
    if (!bKnownFormat || uiWidth == 0 || uiHeight == 0 || uiWidth > MAX_SIDE || uiHeight > MAX_SIDE ||
        static_cast<std::uint64_t>(uiWidth) * uiHeight > MAX_PIXELS || uiMipmapLevels == 0 ||
        uiMipmapLevels > ComputeFullMipmapLevels(uiWidth, uiHeight))
        return false;

    m_puiOffsets = new (std::nothrow) std::size_t[uiMipmapLevels];
    if (!m_puiOffsets)
        return false;
    std::size_t uiTotal = 0;
    for (unsigned int ui = 0; ui < uiMipmapLevels; ++ui)
    {
        m_puiOffsets[ui] = uiTotal;
        // A side that shifts down to 0 becomes 1. For example, a width of 10 gives 5, 2 and 1 at
        // levels 1 to 3, and 1 again at level 4.
        unsigned int uiLevelWidth = uiWidth >> ui ? uiWidth >> ui : 1;
        unsigned int uiLevelHeight = uiHeight >> ui ? uiHeight >> ui : 1;
        uiTotal += ComputeLevelBytes(uiLevelWidth, uiLevelHeight, kFormat);
    }
    // Zeroed by calloc: fresh pages of a large image come zeroed from the system, with no pass over them.
    m_pucPixels = static_cast<unsigned char*>(std::calloc(uiTotal, 1));
    if (!m_pucPixels)
    {
        Release();
        m_kFormat = kFormat;
        return false;
    }
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    // Compressed formats get a stride of 0, so operator() returns the start of the level for any x
    // and y.
    m_uiPixelStride = kFormat.GetCompressed() ? 0 : kFormat.GetBitsPerPixel() / 8;
    m_uiMipmapLevels = uiMipmapLevels;
    m_uiTotalBytes = uiTotal;
    return true;
}

unsigned int NiPixelData::GetWidth(unsigned int uiMipmapLevel) const
{
    if (uiMipmapLevel >= m_uiMipmapLevels)
        return 0;
    // Shifting halves the size per level, rounding down, with a minimum of 1. For example, a width
    // of 6 gives 3 at level 1 and 1 at level 2.
    unsigned int uiWidth = m_uiWidth >> uiMipmapLevel;
    return uiWidth ? uiWidth : 1;
}

unsigned int NiPixelData::GetHeight(unsigned int uiMipmapLevel) const
{
    if (uiMipmapLevel >= m_uiMipmapLevels)
        return 0;
    unsigned int uiHeight = m_uiHeight >> uiMipmapLevel;
    return uiHeight ? uiHeight : 1;
}

std::size_t NiPixelData::GetSizeInBytes(unsigned int uiMipmapLevel) const
{
    if (uiMipmapLevel >= m_uiMipmapLevels)
        return 0;
    return ComputeLevelBytes(GetWidth(uiMipmapLevel), GetHeight(uiMipmapLevel), m_kFormat);
}

unsigned char* NiPixelData::GetPixels(unsigned int uiMipmapLevel)
{
    if (!m_pucPixels || uiMipmapLevel >= m_uiMipmapLevels)
        return nullptr;
    // Each level starts at its stored offset in the shared block.
    return m_pucPixels + m_puiOffsets[uiMipmapLevel];
}

const unsigned char* NiPixelData::GetPixels(unsigned int uiMipmapLevel) const
{
    return const_cast<NiPixelData*>(this)->GetPixels(uiMipmapLevel);
}

unsigned char* NiPixelData::operator()(unsigned int uiX, unsigned int uiY, unsigned int uiMipmapLevel)
{
    // Pixels are stored row by row. For a 4-pixel-wide level with a stride of 4, pixel (1, 2) is
    // (2 * 4 + 1) * 4 = 36 bytes past the start of the level. x and y are not checked against the
    // level's size.
    return GetPixels(uiMipmapLevel) +
           (static_cast<std::size_t>(uiY) * GetWidth(uiMipmapLevel) + uiX) * m_uiPixelStride;
}

NiObject* NiPixelData::CreateObject()
{
    return new (std::nothrow) NiPixelData;
}

NiObject* NiPixelData::CreateClone(NiCloningProcess& kCloning)
{
    // The constructor runs Allocate with the source's sizes. For an empty source that fails, so
    // the copy has no pixels and the memcpy is skipped.
    auto* pkClone = new (std::nothrow) NiPixelData(m_uiWidth, m_uiHeight, m_kFormat, m_uiMipmapLevels);
    if (!pkClone)
        return nullptr;
    if (m_pucPixels && pkClone->m_pucPixels)
        std::memcpy(pkClone->m_pucPixels, m_pucPixels, m_uiTotalBytes);
    CopyMembers(pkClone, kCloning);
    return pkClone;
}

// Format, width, height, mipmap levels, then the bytes of every level (their count is implied).
void NiPixelData::SaveBinary(NiStream& kStream)
{
    NiObject::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kFormat.GetFormat()));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kFormat.GetBitsPerPixel()));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_uiWidth));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_uiHeight));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_uiMipmapLevels));
    if (m_pucPixels)
        kStream.WriteBytes(m_pucPixels, static_cast<unsigned int>(m_uiTotalBytes));
}

namespace
{
// Runs the reader past the object's bytes, which fails the load.
void FailLoad(NiStream& kStream)
{
    unsigned char aucSink[256];
    // Reads what is left in chunks of at most 256 bytes, so the final one-byte read has nothing
    // left to read.
    while (kStream.GetBytesLeft())
        kStream.ReadBytes(aucSink, kStream.GetBytesLeft() < sizeof(aucSink) ? kStream.GetBytesLeft()
                                                                            : sizeof(aucSink));
    kStream.ReadBytes(aucSink, 1);
}
} // namespace

void NiPixelData::LoadBinary(NiStream& kStream)
{
    NiObject::LoadBinary(kStream);
    std::uint32_t uiFormat = 0, uiBits = 0, uiWidth = 0, uiHeight = 0, uiLevels = 0;
    NiStreamLoadBinary(kStream, uiFormat);
    NiStreamLoadBinary(kStream, uiBits);
    NiStreamLoadBinary(kStream, uiWidth);
    NiStreamLoadBinary(kStream, uiHeight);
    NiStreamLoadBinary(kStream, uiLevels);
    // Stops before allocating on a failed read, a format value out of range or a zero side. The
    // object is left as it was.
    if (kStream.HasReadFailed() || uiFormat >= NiPixelFormat::FORMAT_MAX || uiWidth == 0 || uiHeight == 0)
        return;
    NiPixelFormat kFormat(static_cast<NiPixelFormat::Format>(uiFormat), uiBits);
    // Sizes that the bytes behind them cannot fill allocate nothing: the load fails on the short read.
    std::size_t uiFirstLevel = ComputeLevelBytes(uiWidth, uiHeight, kFormat);
    // For example, a 100x100 RGBA32 header needs 40,000 bytes for its first level. With 30,000
    // bytes left in the stream, the load fails here, before anything is allocated.
    if (uiWidth > MAX_SIDE || uiHeight > MAX_SIDE || uiFirstLevel > kStream.GetBytesLeft())
    {
        FailLoad(kStream);
        return;
    }
    if (!Allocate(uiWidth, uiHeight, kFormat, uiLevels))
        return;
    // The full chain can be larger than the first level. It is checked again once Allocate has
    // added up every level.
    if (m_uiTotalBytes > kStream.GetBytesLeft())
    {
        Release();
        FailLoad(kStream);
        return;
    }
    kStream.ReadBytes(m_pucPixels, static_cast<unsigned int>(m_uiTotalBytes));
}

bool NiPixelData::IsEqual(NiObject* pkObject)
{
    if (!NiObject::IsEqual(pkObject))
        return false;
    auto* pkOther = static_cast<NiPixelData*>(pkObject);
    if (m_kFormat != pkOther->m_kFormat || m_uiWidth != pkOther->m_uiWidth ||
        m_uiHeight != pkOther->m_uiHeight || m_uiMipmapLevels != pkOther->m_uiMipmapLevels ||
        m_uiTotalBytes != pkOther->m_uiTotalBytes)
        return false;
    // Two images with no bytes compare equal without reading either buffer.
    return m_uiTotalBytes == 0 || std::memcmp(m_pucPixels, pkOther->m_pucPixels, m_uiTotalBytes) == 0;
}

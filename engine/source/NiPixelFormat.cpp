/*
 * A pixel format is a format enum plus a bits-per-pixel value. Shared constants are defined for
 * RGB24, RGBA32, DXT1 and DXT5. GetBlockBytes gives the bytes in one 4x4 block, and equality
 * compares both fields.
 */
#include "NiPixelFormat.h"

const NiPixelFormat NiPixelFormat::RGB24(NiPixelFormat::FORMAT_RGB, 24);
const NiPixelFormat NiPixelFormat::RGBA32(NiPixelFormat::FORMAT_RGBA, 32);
const NiPixelFormat NiPixelFormat::DXT1(NiPixelFormat::FORMAT_DXT1, 4);
const NiPixelFormat NiPixelFormat::DXT5(NiPixelFormat::FORMAT_DXT5, 8);

NiPixelFormat::NiPixelFormat() : m_eFormat(FORMAT_RGBA), m_uiBitsPerPixel(32) {}

NiPixelFormat::NiPixelFormat(Format eFormat, unsigned int uiBitsPerPixel)
    : m_eFormat(eFormat), m_uiBitsPerPixel(uiBitsPerPixel)
{
}

// Only DXT1 and DXT5 give a nonzero block size. NiPixelData multiplies this value by the number of
// 4x4 blocks in a level.
unsigned int NiPixelFormat::GetBlockBytes() const
{
    switch (m_eFormat)
    {
    case FORMAT_DXT1:
        return 8;
    case FORMAT_DXT5:
        return 16;
    default:
        return 0;
    }
}

bool NiPixelFormat::operator==(const NiPixelFormat& kOther) const
{
    return m_eFormat == kOther.m_eFormat && m_uiBitsPerPixel == kOther.m_uiBitsPerPixel;
}

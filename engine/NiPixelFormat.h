#pragma once

#include "NiEngineExport.h"

// The layout of an image's pixels: plain 8-bit channels (RGB or RGBA, red first) or a block-compressed
// format (DXT1 with 8 bytes, DXT5 with 16 bytes per block of 4x4 pixels).
class NIENGINE_API NiPixelFormat
{
public:
    enum Format
    {
        FORMAT_RGB,
        FORMAT_RGBA,
        FORMAT_DXT1,
        FORMAT_DXT5,
        FORMAT_MAX
    };

    // RGBA32.
    NiPixelFormat();
    NiPixelFormat(Format eFormat, unsigned int uiBitsPerPixel);

    Format GetFormat() const { return m_eFormat; }
    // Bits per pixel; for compressed formats the average (4 for DXT1, 8 for DXT5).
    unsigned int GetBitsPerPixel() const { return m_uiBitsPerPixel; }
    bool GetCompressed() const { return m_eFormat == FORMAT_DXT1 || m_eFormat == FORMAT_DXT5; }
    // Bytes of one 4x4 block of a compressed format, 0 for the plain ones.
    unsigned int GetBlockBytes() const;

    bool operator==(const NiPixelFormat& kOther) const;
    bool operator!=(const NiPixelFormat& kOther) const { return !(*this == kOther); }

    static const NiPixelFormat RGB24;
    static const NiPixelFormat RGBA32;
    static const NiPixelFormat DXT1;
    static const NiPixelFormat DXT5;

private:
    Format m_eFormat;
    unsigned int m_uiBitsPerPixel;
};

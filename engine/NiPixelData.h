#pragma once

#include "NiEngineExport.h"
#include "NiObject.h"
#include "NiPixelFormat.h"

#include <cstddef>

NiSmartPointer(NiPixelData);

// An image in memory: its pixels in a pixel format, with a chain of mipmap levels (each half the size of
// the one before, at least one pixel). Rows are packed: a plain row is width x stride bytes, a compressed
// level is a run of 4x4 blocks, row of blocks after row of blocks.
class NIENGINE_API NiPixelData : public NiObject
{
    NiDeclareRTTI(NiPixelData);

public:
    // Sides above this many pixels, or images above MAX_PIXELS pixels, are refused by every reader.
    enum : unsigned int
    {
        MAX_SIDE = 16384,
        MAX_PIXELS = 1u << 26
    };

    // Allocates the pixels (zeroed); test with GetPixels(), which is null when the sizes are 0, the mip
    // count does not fit the sizes, or memory runs out.
    NiPixelData(unsigned int uiWidth, unsigned int uiHeight, const NiPixelFormat& kFormat,
                unsigned int uiMipmapLevels = 1);

    unsigned int GetWidth(unsigned int uiMipmapLevel = 0) const;
    unsigned int GetHeight(unsigned int uiMipmapLevel = 0) const;
    // Bytes per pixel of a plain format; 0 for a compressed one.
    unsigned int GetPixelStride() const { return m_uiPixelStride; }
    const NiPixelFormat& GetPixelFormat() const { return m_kFormat; }
    unsigned int GetNumMipmapLevels() const { return m_uiMipmapLevels; }
    // Bytes of one level, and of all levels together.
    std::size_t GetSizeInBytes(unsigned int uiMipmapLevel = 0) const;
    std::size_t GetTotalSizeInBytes() const { return m_uiTotalBytes; }

    // The first byte of the level (null when there is no such level or nothing was allocated).
    unsigned char* GetPixels(unsigned int uiMipmapLevel = 0);
    const unsigned char* GetPixels(unsigned int uiMipmapLevel = 0) const;
    // The first byte of the pixel of a plain format (no range check).
    unsigned char* operator()(unsigned int uiX, unsigned int uiY, unsigned int uiMipmapLevel = 0);

    // Bytes of a level of the given sizes in the format (block-rounded when compressed).
    static std::size_t ComputeLevelBytes(unsigned int uiWidth, unsigned int uiHeight,
                                         const NiPixelFormat& kFormat);
    // Levels in a full chain down to 1x1.
    static unsigned int ComputeFullMipmapLevels(unsigned int uiWidth, unsigned int uiHeight);

    static NiObject* CreateObject();
    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiPixelData() override;

private:
    NiPixelData();
    bool Allocate(unsigned int uiWidth, unsigned int uiHeight, const NiPixelFormat& kFormat,
                  unsigned int uiMipmapLevels);
    void Release();

    NiPixelFormat m_kFormat;
    unsigned int m_uiWidth = 0;
    unsigned int m_uiHeight = 0;
    unsigned int m_uiPixelStride = 0;
    unsigned int m_uiMipmapLevels = 0;
    std::size_t m_uiTotalBytes = 0;
    unsigned char* m_pucPixels = nullptr;
    // Offset of each level within the pixels.
    std::size_t* m_puiOffsets = nullptr;
};

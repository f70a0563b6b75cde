#pragma once

#include "NiBound.h"
#include "NiColorA.h"
#include "NiEngineExport.h"
#include "NiObject.h"
#include "NiPoint2.h"
#include "NiPoint3.h"

NiSmartPointer(NiGeometryData);

// The vertex arrays of a mesh: positions, normals (followed by binormals and tangents when the data
// flags name a method for them), colours and texture coordinates (one array of vertex-count entries per
// texture set, one after the other). The data owns the arrays it is given (new[] arrays) and frees them.
// Its flags word keeps the consistency in its top four bits and what changed since the renderer last
// looked in its low bits; the keep flags say which arrays the renderer may not drop after packing.
class NIENGINE_API NiGeometryData : public NiObject
{
    NiDeclareRTTI(NiGeometryData);

public:
    enum Consistency : unsigned short
    {
        MUTABLE = 0x0000,
        STATIC = 0x4000,
        VOLATILE = 0x8000,
        CONSISTENCY_MASK = 0xF000
    };
    enum DataFlags : unsigned short
    {
        NBT_METHOD_NONE = 0x0000,
        NBT_METHOD_NDL = 0x1000,
        NBT_METHOD_DCC = 0x2000,
        NBT_METHOD_ATI = 0x3000,
        NBT_METHOD_MASK = 0xF000
    };
    enum KeepFlags : unsigned char
    {
        KEEP_NONE = 0x00,
        KEEP_XYZ = 0x01,
        KEEP_NORM = 0x02,
        KEEP_COLOR = 0x04,
        KEEP_UV = 0x08,
        KEEP_INDICES = 0x10,
        KEEP_BONEDATA = 0x20,
        KEEP_ALL = 0x3F
    };
    // Change bits of the flags word.
    enum : unsigned short
    {
        VERTEX_MASK = 0x0001,
        NORMAL_MASK = 0x0002,
        COLOR_MASK = 0x0004,
        TEXTURE_MASK = 0x0008,
        DIRTY_MASK = 0x0FFF
    };

    // Takes over the arrays (any may be null); the bound is computed from the positions.
    NiGeometryData(unsigned short usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorA* pkColor,
                   NiPoint2* pkTexture, unsigned short usNumTextureSets, DataFlags eNBTMethod);

    unsigned short GetVertexCount() const { return m_usVertices; }
    NiPoint3* GetVertices() const { return m_pkVertex; }
    // Vertex-count normals, then (with a binormal/tangent method) as many binormals and tangents.
    NiPoint3* GetNormals() const { return m_pkNormal; }
    NiColorA* GetColors() const { return m_pkColor; }
    NiPoint2* GetTextures() const { return m_pkTexture; }
    // The coordinates of one texture set, or null.
    NiPoint2* GetTextureSet(unsigned short usSet) const;
    unsigned short GetTextureSets() const { return m_usTextureSets; }
    DataFlags GetNormalBinormalTangentMethod() const
    {
        return static_cast<DataFlags>(m_usDataFlags & NBT_METHOD_MASK);
    }
    // Entries of the normal array: the vertex count, three times that with binormals and tangents.
    unsigned int GetNormalCount() const;

    const NiBound& GetBound() const { return m_kBound; }
    void SetBound(const NiBound& kBound) { m_kBound = kBound; }

    unsigned short GetFlags() const { return m_usFlags; }
    void SetFlags(unsigned short usFlags) { m_usFlags = usFlags; }
    Consistency GetConsistency() const { return static_cast<Consistency>(m_usFlags & CONSISTENCY_MASK); }
    void SetConsistency(Consistency eConsistency)
    {
        m_usFlags = static_cast<unsigned short>((m_usFlags & ~CONSISTENCY_MASK) | eConsistency);
    }
    void MarkAsChanged(unsigned short usChanged)
    {
        m_usFlags = static_cast<unsigned short>(m_usFlags | (usChanged & DIRTY_MASK));
    }
    void ClearChanged() { m_usFlags = static_cast<unsigned short>(m_usFlags & ~DIRTY_MASK); }

    unsigned char GetKeepFlags() const { return m_ucKeepFlags; }
    void SetKeepFlags(unsigned char ucKeepFlags) { m_ucKeepFlags = ucKeepFlags; }

    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiGeometryData() override;

    unsigned short m_usVertices;
    NiPoint3* m_pkVertex;
    NiPoint3* m_pkNormal;
    NiColorA* m_pkColor;
    NiPoint2* m_pkTexture;
    unsigned short m_usTextureSets;
    unsigned short m_usDataFlags;
    unsigned short m_usFlags = 0;
    unsigned char m_ucKeepFlags = KEEP_NONE;
    NiBound m_kBound;
};

/*
 * Holds a mesh's per-vertex arrays and takes ownership of them: the destructor frees each with
 * delete[], so they must come from new[]. The bound is computed from the vertices at construction.
 * Texture coordinates lie set after set, one entry per vertex in each set, and normals number
 * three per vertex whenever a normal-binormal-tangent method is set. IsEqual compares the counts
 * and flags first, then every array element by element.
 */
#include "NiGeometryData.h"

#include <algorithm>

NiImplementRTTI(NiGeometryData, NiObject);

namespace
{
template <class T> bool SameArrays(const T* pkA, const T* pkB, unsigned int uiCount)
{
    // Two null arrays match, and a null array against a non-null one does not; when both are
    // present, only the first uiCount elements are compared.
    if (!pkA || !pkB)
        return pkA == pkB;
    return std::equal(pkA, pkA + uiCount, pkB);
}
} // namespace

NiGeometryData::NiGeometryData(unsigned short usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal,
                               NiColorA* pkColor, NiPoint2* pkTexture, unsigned short usNumTextureSets,
                               DataFlags eNBTMethod)
    : m_usVertices(usVertices), m_pkVertex(pkVertex), m_pkNormal(pkNormal), m_pkColor(pkColor),
      m_pkTexture(pkTexture), m_usTextureSets(pkTexture ? usNumTextureSets : 0),
      m_usDataFlags(static_cast<unsigned short>(eNBTMethod & NBT_METHOD_MASK))
{
    if (m_pkVertex && m_usVertices > 0)
        m_kBound.ComputeFromData(m_usVertices, m_pkVertex);
}

NiGeometryData::~NiGeometryData()
{
    delete[] m_pkVertex;
    delete[] m_pkNormal;
    delete[] m_pkColor;
    delete[] m_pkTexture;
}

NiPoint2* NiGeometryData::GetTextureSet(unsigned short usSet) const
{
    if (!m_pkTexture || usSet >= m_usTextureSets)
        return nullptr;
    // Set s starts s times the vertex count entries in: with 100 vertices, set 2 begins at entry
    // 200.
    return m_pkTexture + static_cast<unsigned int>(usSet) * m_usVertices;
}

unsigned int NiGeometryData::GetNormalCount() const
{
    const unsigned int uiVertices = m_usVertices;
    // With 100 vertices this gives 100 without a method and 300 with one, which is the count
    // IsEqual compares.
    return GetNormalBinormalTangentMethod() == NBT_METHOD_NONE ? uiVertices : 3 * uiVertices;
}

bool NiGeometryData::IsEqual(NiObject* pkObject)
{
    if (!NiObject::IsEqual(pkObject))
        return false;
    NiGeometryData* pkOther = static_cast<NiGeometryData*>(pkObject);
    if (pkOther->m_usVertices != m_usVertices || pkOther->m_usTextureSets != m_usTextureSets ||
        pkOther->m_usDataFlags != m_usDataFlags || pkOther->GetConsistency() != GetConsistency() ||
        pkOther->m_ucKeepFlags != m_ucKeepFlags)
        return false;
    // Using this object's counts for both arrays is sound only because the counts and flags were
    // found equal above.
    return SameArrays(m_pkVertex, pkOther->m_pkVertex, m_usVertices) &&
           SameArrays(m_pkNormal, pkOther->m_pkNormal, GetNormalCount()) &&
           SameArrays(m_pkColor, pkOther->m_pkColor, m_usVertices) &&
           SameArrays(m_pkTexture, pkOther->m_pkTexture,
                      static_cast<unsigned int>(m_usTextureSets) * m_usVertices);
}

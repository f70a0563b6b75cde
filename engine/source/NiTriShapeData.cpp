/*
 * Adds a triangle list, three indices per triangle, to the vertex data of NiGeometryData. The
 * object owns the list, deletes it on destruction, and checks bounds on triangle lookups.
 */
#include "NiTriShapeData.h"

#include <algorithm>

NiImplementRTTI(NiTriShapeData, NiGeometryData);

NiTriShapeData::NiTriShapeData(unsigned short usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal,
                               NiColorA* pkColor, NiPoint2* pkTexture, unsigned short usNumTextureSets,
                               DataFlags eNBTMethod, unsigned short usTriangles, unsigned short* pusTriList)
    : NiGeometryData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets, eNBTMethod),
      m_usTriangles(pusTriList ? usTriangles : 0), m_pusTriList(pusTriList)
{
}

NiTriShapeData::~NiTriShapeData()
{
    delete[] m_pusTriList;
}

bool NiTriShapeData::GetTriangleIndices(unsigned short usTriangle, unsigned short& usI0, unsigned short& usI1,
                                        unsigned short& usI2) const
{
    if (usTriangle >= m_usTriangles)
        return false;
    // Triangle n starts at entry 3n, so triangle 2 reads entries 6, 7 and 8. With 3u the
    // multiplication is done in unsigned int.
    const unsigned short* pusTriangle = m_pusTriList + 3u * usTriangle;
    usI0 = pusTriangle[0];
    usI1 = pusTriangle[1];
    usI2 = pusTriangle[2];
    return true;
}

bool NiTriShapeData::IsEqual(NiObject* pkObject)
{
    if (!NiGeometryData::IsEqual(pkObject))
        return false;
    NiTriShapeData* pkOther = static_cast<NiTriShapeData*>(pkObject);
    // The counts are compared first, and && stops before the list scan when they differ.
    return pkOther->m_usTriangles == m_usTriangles &&
           std::equal(m_pusTriList, m_pusTriList + GetTriListLength(), pkOther->m_pusTriList);
}

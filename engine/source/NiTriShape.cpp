/*
 * Geometry drawn as a triangle list. One constructor takes an existing NiTriShapeData. The other
 * builds one from raw arrays through MakeData, and the data object then owns those arrays. Clones
 * pass this shape's data object to the new shape, so both use the same one.
 */
#include "NiTriShape.h"

#include <new>

NiImplementRTTI(NiTriShape, NiGeometry);

namespace
{
// The arrays were to be owned by the data object, so if it cannot be allocated they are freed
// here. The caller then gets nullptr, which is passed on to NiGeometry.
NiTriShapeData* MakeData(unsigned short usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorA* pkColor,
                         NiPoint2* pkTexture, unsigned short usNumTextureSets,
                         NiGeometryData::DataFlags eNBTMethod, unsigned short usTriangles,
                         unsigned short* pusTriList)
{
    NiTriShapeData* pkData =
        new (std::nothrow) NiTriShapeData(usVertices, pkVertex, pkNormal, pkColor, pkTexture,
                                          usNumTextureSets, eNBTMethod, usTriangles, pusTriList);
    if (!pkData)
    {
        delete[] pkVertex;
        delete[] pkNormal;
        delete[] pkColor;
        delete[] pkTexture;
        delete[] pusTriList;
    }
    return pkData;
}
} // namespace

NiTriShape::NiTriShape(NiTriShapeData* pkData) : NiGeometry(pkData) {}

NiTriShape::NiTriShape(unsigned short usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorA* pkColor,
                       NiPoint2* pkTexture, unsigned short usNumTextureSets,
                       NiGeometryData::DataFlags eNBTMethod, unsigned short usTriangles,
                       unsigned short* pusTriList)
    : NiGeometry(MakeData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets, eNBTMethod,
                          usTriangles, pusTriList))
{
}

NiTriShape::~NiTriShape() = default;

NiObject* NiTriShape::CreateClone(NiCloningProcess& kCloning)
{
    // The clone is built on the same data object, so no vertex or index arrays are copied.
    NiTriShape* pkClone = new (std::nothrow) NiTriShape(GetTriShapeData());
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

#pragma once

#include "NiEngineExport.h"
#include "NiGeometryData.h"

NiSmartPointer(NiTriShapeData);

// Geometry data drawn as a triangle list: three 16-bit vertex indices per triangle. Owns the list.
class NIENGINE_API NiTriShapeData : public NiGeometryData
{
    NiDeclareRTTI(NiTriShapeData);

public:
    NiTriShapeData(unsigned short usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorA* pkColor,
                   NiPoint2* pkTexture, unsigned short usNumTextureSets, DataFlags eNBTMethod,
                   unsigned short usTriangles, unsigned short* pusTriList);

    unsigned short GetTriangleCount() const { return m_usTriangles; }
    unsigned int GetTriListLength() const { return 3u * m_usTriangles; }
    unsigned short* GetTriList() const { return m_pusTriList; }
    // The three indices of a triangle; false for a triangle beyond the list.
    bool GetTriangleIndices(unsigned short usTriangle, unsigned short& usI0, unsigned short& usI1,
                            unsigned short& usI2) const;

    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiTriShapeData() override;

private:
    unsigned short m_usTriangles;
    unsigned short* m_pusTriList;
};

#pragma once

#include "NiEngineExport.h"
#include "NiGeometry.h"
#include "NiTriShapeData.h"

NiSmartPointer(NiTriShape);

// A mesh drawn as a triangle list.
class NIENGINE_API NiTriShape : public NiGeometry
{
    NiDeclareRTTI(NiTriShape);

public:
    explicit NiTriShape(NiTriShapeData* pkData);
    // Makes its own data from the arrays, which it takes over; when the data cannot be allocated the
    // arrays are freed and the shape has no model data.
    NiTriShape(unsigned short usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorA* pkColor,
               NiPoint2* pkTexture, unsigned short usNumTextureSets, NiGeometryData::DataFlags eNBTMethod,
               unsigned short usTriangles, unsigned short* pusTriList);

    NiTriShapeData* GetTriShapeData() const { return static_cast<NiTriShapeData*>(m_spModelData.Get()); }

    // Clones share the model data.
    NiObject* CreateClone(NiCloningProcess& kCloning) override;

protected:
    ~NiTriShape() override;
};

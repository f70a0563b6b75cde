#pragma once

#include "NiAVObject.h"
#include "NiEngineExport.h"
#include "NiGeometryData.h"

NiSmartPointer(NiGeometry);

// A drawable leaf object: its shape lives in its model data, which clones share. Its model bound is the
// data's bound.
class NIENGINE_API NiGeometry : public NiAVObject
{
    NiDeclareRTTI(NiGeometry);

public:
    NiGeometryData* GetModelData() const { return m_spModelData; }
    void SetModelData(NiGeometryData* pkData);

    void UpdateWorldBound() override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    explicit NiGeometry(NiGeometryData* pkData);
    ~NiGeometry() override;

    void CopyMembers(NiGeometry* pkDest, NiCloningProcess& kCloning);

    NiGeometryDataPtr m_spModelData;
};

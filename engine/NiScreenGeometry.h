#pragma once

#include "NiEngineExport.h"
#include "NiGeometry.h"
#include "NiScreenGeometryData.h"

NiSmartPointer(NiScreenGeometry);

// Geometry drawn straight onto the screen: the screen elements of its data (rectangles in normalised
// coordinates growing downwards, or in pixels when the data is pixel accurate), drawn with the object's
// properties. Clones share the data.
class NIENGINE_API NiScreenGeometry : public NiGeometry
{
    NiDeclareRTTI(NiScreenGeometry);

public:
    explicit NiScreenGeometry(NiScreenGeometryData* pkData);

    NiScreenGeometryData* GetScreenData() const
    {
        return static_cast<NiScreenGeometryData*>(m_spModelData.Get());
    }

    // The data's operations; without data they do nothing (false, -1).
    bool GetPixelAccurate() const;
    void SetPixelAccurate(bool bPixelAccurate);
    int AddScreenElementRect(float fLeft, float fTop, float fWidth, float fHeight, NiColorA* pkColors,
                             NiPoint2* pkTextures, unsigned short usNumTextureSets);
    // Rebuilds the data's arrays and takes the model bound from them.
    bool UpdateGeometryData();

    static NiObject* CreateObject();
    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;

protected:
    ~NiScreenGeometry() override;
};

#pragma once

#include "NiAVObject.h"
#include "NiEngineExport.h"
#include "NiPSysModifier.h"

NiSmartPointer(NiPSysGravityModifier);

// Pulls particles along an axis of a gravity object (a scene object whose orientation gives the
// direction). The modifier holds its gravity object, so the object lives as long as it is pointed at.
class NIENGINE_API NiPSysGravityModifier : public NiPSysModifier
{
    NiDeclareRTTI(NiPSysGravityModifier);

public:
    NiPSysGravityModifier() = default;

    NiAVObject* GetGravityObj() const { return m_spGravityObj; }
    void SetGravityObj(NiAVObject* pkObject) { m_spGravityObj = pkObject; }
    const NiPoint3& GetGravityAxis() const { return m_kGravityAxis; }
    void SetGravityAxis(const NiPoint3& kAxis) { m_kGravityAxis = kAxis; }
    float GetStrength() const { return m_fStrength; }
    void SetStrength(float fStrength) { m_fStrength = fStrength; }

protected:
    ~NiPSysGravityModifier() override;

private:
    NiAVObjectPtr m_spGravityObj;
    NiPoint3 m_kGravityAxis{0.0f, 0.0f, -1.0f};
    float m_fStrength = 1.0f;
};

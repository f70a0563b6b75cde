#pragma once

#include "NiAVObject.h"
#include "NiEngineExport.h"
#include "NiPSysModifier.h"

NiSmartPointer(NiPSysFieldModifier);

// A force field placed by a scene object (the field object, held by the modifier), with a strength.
class NIENGINE_API NiPSysFieldModifier : public NiPSysModifier
{
    NiDeclareRTTI(NiPSysFieldModifier);

public:
    NiAVObject* GetFieldObj() const { return m_spFieldObj; }
    void SetFieldObj(NiAVObject* pkObject) { m_spFieldObj = pkObject; }
    float GetMagnitude() const { return m_fMagnitude; }
    void SetMagnitude(float fMagnitude) { m_fMagnitude = fMagnitude; }

protected:
    NiPSysFieldModifier() = default;
    ~NiPSysFieldModifier() override;

private:
    NiAVObjectPtr m_spFieldObj;
    float m_fMagnitude = 1.0f;
};

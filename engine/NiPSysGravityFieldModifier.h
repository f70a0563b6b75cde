#pragma once

#include "NiEngineExport.h"
#include "NiPSysFieldModifier.h"

NiSmartPointer(NiPSysGravityFieldModifier);

// A gravity field: its field object is the gravity object, its direction an axis of that object.
class NIENGINE_API NiPSysGravityFieldModifier : public NiPSysFieldModifier
{
    NiDeclareRTTI(NiPSysGravityFieldModifier);

public:
    NiPSysGravityFieldModifier() = default;

    NiAVObject* GetGravityObj() const { return GetFieldObj(); }
    void SetGravityObj(NiAVObject* pkObject) { SetFieldObj(pkObject); }
    const NiPoint3& GetDirection() const { return m_kDirection; }
    void SetDirection(const NiPoint3& kDirection) { m_kDirection = kDirection; }

protected:
    ~NiPSysGravityFieldModifier() override;

private:
    NiPoint3 m_kDirection{0.0f, 0.0f, -1.0f};
};

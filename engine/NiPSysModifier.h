#pragma once

#include "NiEngineExport.h"
#include "NiObject.h"

class NiParticleSystem;
NiSmartPointer(NiPSysModifier);

// One stage of a particle system's update (forces, emitters, ...). The system holds its modifiers in
// order; a modifier knows its system without holding it.
class NIENGINE_API NiPSysModifier : public NiObject
{
    NiDeclareRTTI(NiPSysModifier);

public:
    const char* GetName() const { return m_pcName; }
    // Keeps a copy of the text; false when memory runs out (the name is unchanged).
    bool SetName(const char* pcName);
    bool GetActive() const { return m_bActive; }
    void SetActive(bool bActive) { m_bActive = bActive; }
    NiParticleSystem* GetSystemPointer() const { return m_pkTarget; }

    // Applies the modifier at the system's time; the base does nothing.
    virtual void Update(float fTime);

protected:
    NiPSysModifier() = default;
    ~NiPSysModifier() override;

private:
    friend class NiParticleSystem;

    char* m_pcName = nullptr;
    bool m_bActive = true;
    NiParticleSystem* m_pkTarget = nullptr;
};

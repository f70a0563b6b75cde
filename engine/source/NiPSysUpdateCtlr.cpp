/*
 * Controller that drives a particle system. On each Update it computes a scaled time, stores it
 * and passes it to the target's UpdateSystem.
 */
#include "NiPSysUpdateCtlr.h"

#include "NiParticleSystem.h"

NiImplementRTTI(NiPSysUpdateCtlr, NiTimeController);

NiPSysUpdateCtlr::~NiPSysUpdateCtlr() = default;

void NiPSysUpdateCtlr::Update(float fTime)
{
    NiParticleSystem* pkSystem = NiDynamicCast(NiParticleSystem, GetTarget());
    // Targets that are not particle systems, including a null target, are skipped, and
    // m_fScaledTime is left unchanged.
    if (!pkSystem)
        return;
    m_fScaledTime = ComputeScaledTime(fTime);
    pkSystem->UpdateSystem(m_fScaledTime);
}

bool NiPSysUpdateCtlr::TargetIsRequiredType() const
{
    return NiIsKindOf(NiParticleSystem, GetTarget());
}

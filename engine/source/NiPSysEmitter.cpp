/*
 * Emitter base that records the statistics of each emission and then asks its particle system, if
 * it has one, to add the particles.
 */
#include "NiPSysEmitter.h"

#include "NiParticleSystem.h"

NiImplementRTTI(NiPSysEmitter, NiPSysModifier);

NiPSysEmitter::~NiPSysEmitter() = default;

void NiPSysEmitter::EmitParticles(float fTime, unsigned short usNumParticles, const float* pfAges)
{
    float fMaxAge = 0.0f;
    // Keeps the largest age. A null pfAges or zero particles gives 0. For example, ages {0.2, 0.5,
    // 0.1} give 0.5.
    for (unsigned int ui = 0; pfAges && ui < usNumParticles; ++ui)
    {
        if (ui == 0 || pfAges[ui] > fMaxAge)
            fMaxAge = pfAges[ui];
    }
    ++m_uiEmitCalls;
    // Counts the requested particles. The system's AddParticles may add fewer, and its return
    // value is not used.
    m_uiEmittedTotal += usNumParticles;
    m_fLastEmitTime = fTime;
    m_usLastEmitCount = usNumParticles;
    m_fLastMaxAge = fMaxAge;
    if (NiParticleSystem* pkSystem = GetSystemPointer())
        pkSystem->AddParticles(usNumParticles);
}

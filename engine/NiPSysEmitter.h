#pragma once

#include "NiEngineExport.h"
#include "NiPSysModifier.h"

NiSmartPointer(NiPSysEmitter);

// Makes new particles in its system. Every request is recorded (how many calls, how many particles, the
// last call's time, count and oldest age), so what was asked for can be checked without a renderer.
class NIENGINE_API NiPSysEmitter : public NiPSysModifier
{
    NiDeclareRTTI(NiPSysEmitter);

public:
    // Emits the particles at the time, particle i with age pfAges[i] (all 0 when pfAges is null); the
    // system keeps as many as it has room for.
    virtual void EmitParticles(float fTime, unsigned short usNumParticles, const float* pfAges);

    unsigned int GetEmitCallCount() const { return m_uiEmitCalls; }
    unsigned int GetEmittedTotal() const { return m_uiEmittedTotal; }
    float GetLastEmitTime() const { return m_fLastEmitTime; }
    unsigned short GetLastEmitCount() const { return m_usLastEmitCount; }
    float GetLastMaxAge() const { return m_fLastMaxAge; }

protected:
    NiPSysEmitter() = default;
    ~NiPSysEmitter() override;

private:
    unsigned int m_uiEmitCalls = 0;
    unsigned int m_uiEmittedTotal = 0;
    float m_fLastEmitTime = 0.0f;
    unsigned short m_usLastEmitCount = 0;
    float m_fLastMaxAge = 0.0f;
};

#pragma once

#include "NiEngineExport.h"
#include "NiPSysEmitter.h"

NiSmartPointer(NiPSysCylinderEmitter);

// Emits from a cylinder of the radius and height around the emitter object's local Y axis. The height
// of the last emission is recorded with it.
class NIENGINE_API NiPSysCylinderEmitter : public NiPSysEmitter
{
    NiDeclareRTTI(NiPSysCylinderEmitter);

public:
    NiPSysCylinderEmitter() = default;

    float GetEmitterRadius() const { return m_fEmitterRadius; }
    void SetEmitterRadius(float fRadius) { m_fEmitterRadius = fRadius; }
    float GetEmitterHeight() const { return m_fEmitterHeight; }
    void SetEmitterHeight(float fHeight) { m_fEmitterHeight = fHeight; }
    float GetLastEmitHeight() const { return m_fLastEmitHeight; }

    void EmitParticles(float fTime, unsigned short usNumParticles, const float* pfAges) override;

protected:
    ~NiPSysCylinderEmitter() override;

private:
    float m_fEmitterRadius = 0.0f;
    float m_fEmitterHeight = 0.0f;
    float m_fLastEmitHeight = 0.0f;
};

/*
 * Cylinder emitter that copies m_fEmitterHeight into m_fLastEmitHeight before each call to the
 * base emitter's bookkeeping.
 */
#include "NiPSysCylinderEmitter.h"

NiImplementRTTI(NiPSysCylinderEmitter, NiPSysEmitter);

NiPSysCylinderEmitter::~NiPSysCylinderEmitter() = default;

void NiPSysCylinderEmitter::EmitParticles(float fTime, unsigned short usNumParticles, const float* pfAges)
{
    m_fLastEmitHeight = m_fEmitterHeight;
    NiPSysEmitter::EmitParticles(fTime, usNumParticles, pfAges);
}

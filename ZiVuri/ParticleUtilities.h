#pragma once

#include "ZiVuriExport.h"

#include <NiAVObject.h>
#include <NiParticleSystem.h>
#include <NiPoint3.h>

namespace korvo
{
namespace particleutilities
{
// Places the emitter object beyond p2 (at p2 + (p2 - p1) / 2), turned so that its Y axis runs from p1
// to p2, and stretches the system's first cylinder emitter to the length |p2 - p1|. False without a
// system or a cylinder emitter (the object is placed all the same in the latter case).
ZIVURI_API bool SetupParticleTail(NiAVObject* pkEmitterObject, const NiPoint3& kStart, const NiPoint3& kEnd,
                                  NiParticleSystem* pkSystem);

// Places both objects at the midpoint of p1 and p2, turned so that the reference axis runs from p1 to
// p2, stretches the first cylinder emitter to the length and emits length x density particles, the
// fraction carried to the next call in fCarry. False (nothing emitted) for missing objects, equal
// points, no whole particle or no cylinder emitter.
ZIVURI_API bool SetupCylinderParticleSystem(float fTime, NiAVObject* pkFirst, NiAVObject* pkSecond,
                                            NiParticleSystem* pkSystem, const NiPoint3& kAxis,
                                            const NiPoint3& kStart, const NiPoint3& kEnd, float fDensity,
                                            float& fCarry);

// A bullet tracer: both objects at the midpoint, length x density particles (truncated) emitted by the
// first cylinder emitter if there is one, then the system initialised and updated at the time. False
// for missing objects or no whole particle.
ZIVURI_API bool SetupBulletParticleTail(float fTime, NiAVObject* pkFirst, NiAVObject* pkSecond,
                                        NiParticleSystem* pkSystem, const NiPoint3& kStart,
                                        const NiPoint3& kEnd, float fDensity);
} // namespace particleutilities
} // namespace korvo

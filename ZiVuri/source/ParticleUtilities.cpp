/*
 * Places scene objects and a cylinder emitter on the segment between two points, and emits
 * particles along it. Each setup finds the system's first cylinder emitter and sets its height to
 * the segment length. SetupCylinderParticleSystem and SetupBulletParticleTail both begin with
 * BeginSegment, which flags the system for reset and computes the segment's midpoint, unit
 * direction and length. They then emit a whole number of particles at age zero. The cylinder setup
 * carries the leftover fraction to its next call through fCarry.
 */
#include "ParticleUtilities.h"

#include <NiMatrix3.h>
#include <NiPSysCylinderEmitter.h>
#include <NiPSysUpdateCtlr.h>

#include <cmath>
#include <memory>
#include <new>

namespace korvo
{
namespace particleutilities
{
namespace
{
NiPSysCylinderEmitter* FindCylinderEmitter(const NiParticleSystem* pkSystem)
{
    for (unsigned int ui = 0; ui < pkSystem->GetModifierCount(); ++ui)
    {
        if (NiPSysCylinderEmitter* pkEmitter =
                NiDynamicCast(NiPSysCylinderEmitter, pkSystem->GetModifierAt(ui)))
            return pkEmitter;
    }
    return nullptr;
}

// The rotation that turns the unit axis onto the unit direction. Rounding may carry the cosine just past
// 1; and when the two are parallel their cross product gives no axis, so any axis perpendicular to them
// serves (a half turn about it, not a mirror).
NiMatrix3 RotationOnto(const NiPoint3& kAxis, const NiPoint3& kDirection)
{
    float fCos = kAxis.Dot(kDirection);
    // Clamped so that acos always gets a value in [-1, 1]; a dot of 1.0000001 from rounding would
    // otherwise yield NaN.
    fCos = fCos > 1.0f ? 1.0f : (fCos < -1.0f ? -1.0f : fCos);
    NiPoint3 kRotationAxis = kDirection.UnitCross(kAxis);
    if (kRotationAxis == NiPoint3::ZERO)
    {
        kRotationAxis = kAxis.UnitCross(NiPoint3::UNIT_X);
        // When kAxis lies along X, its cross with UNIT_X is zero, so UNIT_Z is tried instead.
        if (kRotationAxis == NiPoint3::ZERO)
            kRotationAxis = kAxis.UnitCross(NiPoint3::UNIT_Z);
    }
    NiMatrix3 kRotation;
    kRotation.MakeRotation(std::acos(fCos), kRotationAxis);
    return kRotation;
}

// Emits the particles with age 0; false when the ages cannot be allocated.
bool EmitAtAgeZero(NiPSysCylinderEmitter* pkEmitter, float fTime, unsigned short usCount)
{
    // The trailing () zero-fills the array, so every emitted particle starts at age 0.
    std::unique_ptr<float[]> spAges(new (std::nothrow) float[usCount]());
    if (!spAges)
        return false;
    pkEmitter->EmitParticles(fTime, usCount, spAges.get());
    return true;
}

// Where both setups of two objects over a segment begin: the objects and the system must be there, and the
// system starts over. The segment's midpoint, unit direction and length.
struct Segment
{
    NiPoint3 kMidpoint;
    NiPoint3 kDirection;
    float fLength = 0.0f;
};

bool BeginSegment(NiAVObject* pkFirst, NiAVObject* pkSecond, NiParticleSystem* pkSystem,
                  const NiPoint3& kStart, const NiPoint3& kEnd, Segment& kSegment)
{
    if (!pkFirst || !pkSecond || !pkSystem)
        return false;
    pkSystem->SetResetSystem(true);
    kSegment.kDirection = kEnd - kStart;
    // Start (0,0,0) and end (4,0,0) give a difference of (4,0,0) and a midpoint of (2,0,0);
    // Unitize then makes the direction (1,0,0) and returns 4 as the length.
    kSegment.kMidpoint = kEnd - kSegment.kDirection * 0.5f;
    kSegment.fLength = kSegment.kDirection.Unitize();
    return true;
}

unsigned short ParticleCount(float fParticles)
{
    // The negated test sends NaN to 0 as well; 3.7 truncates to 3, and counts are capped at 65535
    // to fit an unsigned short.
    if (!(fParticles >= 1.0f))
        return 0;
    return fParticles >= 65535.0f ? 65535 : static_cast<unsigned short>(fParticles);
}
} // namespace

bool SetupParticleTail(NiAVObject* pkEmitterObject, const NiPoint3& kStart, const NiPoint3& kEnd,
                       NiParticleSystem* pkSystem)
{
    if (!pkSystem || !pkEmitterObject)
        return false;
    NiPoint3 kDirection = kEnd - kStart;
    const NiPoint3 kPosition = kEnd + kDirection * 0.5f;
    const float fLength = kDirection.Unitize();
    pkEmitterObject->SetRotate(RotationOnto(NiPoint3::UNIT_Y, kDirection));
    pkEmitterObject->SetTranslate(kPosition);
    NiPSysCylinderEmitter* pkEmitter = FindCylinderEmitter(pkSystem);
    // The object has already been moved when no cylinder emitter is found; false only reports the
    // missing emitter.
    if (!pkEmitter)
        return false;
    pkEmitter->SetEmitterHeight(fLength);
    return true;
}

bool SetupCylinderParticleSystem(float, NiAVObject* pkFirst, NiAVObject* pkSecond, NiParticleSystem* pkSystem,
                                 const NiPoint3& kAxis, const NiPoint3& kStart, const NiPoint3& kEnd,
                                 float fDensity, float& fCarry)
{
    Segment kSegment;
    if (!BeginSegment(pkFirst, pkSecond, pkSystem, kStart, kEnd, kSegment))
        return false;
    const NiPoint3& kPosition = kSegment.kMidpoint;
    const float fLength = kSegment.fLength;
    // A zero-length or NaN segment stops here, before any object moves, though the system is
    // already flagged for reset.
    if (!(fLength > 0.0f))
        return false;
    const NiMatrix3 kRotation = RotationOnto(kAxis, kSegment.kDirection);

    pkFirst->SetTranslate(kPosition);
    pkFirst->SetRotate(kRotation);
    pkFirst->UpdateWorldData();
    pkSecond->SetTranslate(kPosition);
    pkSecond->SetRotate(kRotation);
    pkSecond->UpdateWorldData();
    pkSecond->SetWorldTranslate(kPosition);
    pkSecond->SetWorldRotate(kRotation);

    const float fParticles = fLength * fDensity + fCarry;
    const unsigned short usCount = ParticleCount(fParticles);
    // Length 2.5, density 1.0 and carry 0.8 give 3.3 particles: 3 are emitted and 0.3 is kept;
    // while the count stays 0, the carry keeps growing.
    fCarry = fParticles - static_cast<float>(usCount);
    if (usCount == 0)
        return false;
    NiPSysCylinderEmitter* pkEmitter = FindCylinderEmitter(pkSystem);
    if (!pkEmitter)
        return false;
    pkEmitter->SetEmitterHeight(fLength);

    float fEmitTime = 0.0f;
    // Emission time is the update controller's scaled time when positive, otherwise 0; the unnamed
    // first parameter plays no part.
    if (NiTimeController* pkController = pkSystem->GetController(&NiPSysUpdateCtlr::m_RTTI))
    {
        if (pkController->GetScaledTime() > 0.0f)
            fEmitTime = pkController->GetScaledTime();
    }
    return EmitAtAgeZero(pkEmitter, fEmitTime, usCount);
}

bool SetupBulletParticleTail(float fTime, NiAVObject* pkFirst, NiAVObject* pkSecond,
                             NiParticleSystem* pkSystem, const NiPoint3& kStart, const NiPoint3& kEnd,
                             float fDensity)
{
    Segment kSegment;
    if (!BeginSegment(pkFirst, pkSecond, pkSystem, kStart, kEnd, kSegment))
        return false;
    const NiPoint3& kPosition = kSegment.kMidpoint;
    const float fLength = kSegment.fLength;
    pkFirst->SetTranslate(kPosition);

    // There is no carry here: a fraction of a particle is dropped, so a segment shorter than
    // 1/fDensity emits nothing and returns false after moving only pkFirst.
    const unsigned short usCount = ParticleCount(fLength * fDensity);
    if (usCount == 0)
        return false;
    pkFirst->UpdateWorldData();
    pkSecond->SetTranslate(kPosition);
    pkSecond->UpdateWorldData();
    pkSecond->SetWorldTranslate(kPosition);

    if (NiPSysCylinderEmitter* pkEmitter = FindCylinderEmitter(pkSystem))
    {
        pkEmitter->SetEmitterHeight(fLength);
        EmitAtAgeZero(pkEmitter, fTime, usCount);
    }
    // These run whether or not a cylinder emitter was found, and true is returned either way.
    pkSystem->InitializeNewParticle(usCount);
    pkSystem->Update(fTime, true);
    return true;
}
} // namespace particleutilities
} // namespace korvo

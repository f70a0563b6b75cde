#pragma once

#include "ZiVuriExport.h"

#include <NiAVObject.h>
#include <NiParticleSystem.h>
#include <NiPointer.h>

namespace korvo
{
// The one scene object that the gravity modifiers of particle systems point at, so that every system
// falls the same way. It is never attached to a scene graph; it lives from Startup to Shutdown.
class ZIVURI_API ParticleGravityObject : public NiAVObject
{
    NiDeclareRTTI(ParticleGravityObject);

public:
    ParticleGravityObject();

    // Creates the singleton if there is none; false when memory runs out.
    static bool Startup();
    // Releases the singleton. Modifiers pointed at it keep it until they let go.
    static void Shutdown();
    static ParticleGravityObject* GetSingleton();

    // Points the system's first gravity (or gravity field) modifier that has a gravity object at the
    // singleton; a plain gravity modifier's former object leaves its parent. Nothing without a singleton.
    static void SetupPSysGravity(NiParticleSystem* pkSystem);
    // SetupPSysGravity for every particle system in the subtree.
    static void SetupPSysGravityRecursive(NiAVObject* pkObject);

    // The singleton, read-only (null outside Startup and Shutdown).
    static const NiPointer<ParticleGravityObject>& ms_Singleton;

protected:
    ~ParticleGravityObject() override;
};
} // namespace korvo

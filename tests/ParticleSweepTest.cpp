// The particle functions in the allocation-failure sweep.
#include "support/AllocationSweep.h"

#include <ParticleGravityObject.h>
#include <ParticleUtilities.h>

#include <NiNode.h>
#include <NiPSysCylinderEmitter.h>
#include <NiPSysGravityModifier.h>

#include <memory>

using namespace korvo;
using namespace korvo::test;
using namespace korvo::particleutilities;

namespace
{
// A particle system with a gravity modifier and a cylinder emitter, and two objects to place; the gravity
// modifier's object hangs below a scene node.
struct ParticleScene
{
    NiNodePtr spScene = new NiNode;
    NiParticleSystemPtr spSystem = new NiParticleSystem;
    NiPSysGravityModifierPtr spGravity = new NiPSysGravityModifier;
    NiPSysCylinderEmitterPtr spEmitter = new NiPSysCylinderEmitter;
    // spFormer is the gravity modifier's object; Repoint sets it on spGravity and hangs it below
    // spScene, while spFirst and spSecond only serve as the objects passed to the setup functions.
    NiAVObjectPtr spFormer = new NiAVObject;
    NiAVObjectPtr spFirst = new NiAVObject;
    NiAVObjectPtr spSecond = new NiAVObject;

    ParticleScene()
    {
        // The modifiers are added before the system is attached, so spScene already holds both of
        // them when Repoint runs.
        spSystem->AddModifier(spGravity);
        spSystem->AddModifier(spEmitter);
        spScene->AttachChild(spSystem);
        Repoint();
    }

    // Points the gravity modifier back at its own object below the scene.
    void Repoint()
    {
        spGravity->SetGravityObj(spFormer);
        // The node is attached only when it has no parent, so calling Repoint while it still hangs
        // below the scene does not attach it twice.
        if (!spFormer->GetParent())
            spScene->AttachChild(spFormer);
    }
};

// Builds one scene when the entry is set up and captures it by shared pointer, so every run of the
// returned operation works on that same scene.
SweepOperation WithScene(std::function<bool(ParticleScene&)> kRun)
{
    auto pkScene = std::make_shared<ParticleScene>();
    return SweepOperation([pkScene, kRun] { return kRun(*pkScene); });
}

const SweepTable s_kParticleSweep{
    SweepWith("particleutilities::SetupParticleTail",
              [](SweepContext&)
              {
                  return WithScene(
                      [](ParticleScene& kScene)
                      {
                          // The check requires an emitter height of 2.0, the length of the segment
                          // from the origin to (0, 2, 0).
                          return SetupParticleTail(kScene.spFirst, NiPoint3(0, 0, 0), NiPoint3(0, 2, 0),
                                                   kScene.spSystem) &&
                                 kScene.spEmitter->GetEmitterHeight() == 2.0f;
                      });
              }),
    SweepWith("particleutilities::SetupCylinderParticleSystem",
              [](SweepContext&)
              {
                  return WithScene(
                      [](ParticleScene& kScene)
                      {
                          // fCarry is a local, so each run starts it at zero and no value passes
                          // from one run to the next.
                          float fCarry = 0.0f;
                          // Success requires a last emit count of exactly 200 for the 100-unit
                          // segment along the Y axis.
                          return SetupCylinderParticleSystem(
                                     1.0f, kScene.spFirst, kScene.spSecond, kScene.spSystem, NiPoint3::UNIT_Y,
                                     NiPoint3(0, 0, 0), NiPoint3(0, 100, 0), 2.0f, fCarry) &&
                                 kScene.spEmitter->GetLastEmitCount() == 200;
                      });
              }),
    SweepWith("particleutilities::SetupBulletParticleTail",
              [](SweepContext&)
              {
                  return WithScene(
                      [](ParticleScene& kScene)
                      {
                          // Here the segment runs 50 units along X, and the check requires a last
                          // emit count of 100.
                          return SetupBulletParticleTail(2.0f, kScene.spFirst, kScene.spSecond,
                                                         kScene.spSystem, NiPoint3(0, 0, 0),
                                                         NiPoint3(50, 0, 0), 2.0f) &&
                                 kScene.spEmitter->GetLastEmitCount() == 100;
                      });
              }),
    SweepWith("ParticleGravityObject::Startup",
              [](SweepContext&)
              {
                  // Shutting down first lets the swept Startup begin from a stopped singleton; the
                  // second callable shuts it down again.
                  ParticleGravityObject::Shutdown();
                  return SweepOperation([] { return ParticleGravityObject::Startup(); },
                                        [] { ParticleGravityObject::Shutdown(); });
              }),
    SweepWith("ParticleGravityObject::SetupPSysGravityRecursive",
              [](SweepContext&)
              {
                  auto pkScene = std::make_shared<ParticleScene>();
                  // Startup happens here, outside the swept callable, so only
                  // SetupPSysGravityRecursive runs inside it.
                  ParticleGravityObject::Startup();
                  return SweepOperation(
                      [pkScene]
                      {
                          ParticleGravityObject::SetupPSysGravityRecursive(pkScene->spScene);
                          // Success needs the modifier to point at the singleton and spFormer to
                          // have lost its parent; the second callable repoints the scene back to
                          // spFormer.
                          return pkScene->spGravity->GetGravityObj() ==
                                     ParticleGravityObject::GetSingleton() &&
                                 !pkScene->spFormer->GetParent();
                      },
                      [pkScene] { pkScene->Repoint(); }, [] { ParticleGravityObject::Shutdown(); });
              }),
};
} // namespace

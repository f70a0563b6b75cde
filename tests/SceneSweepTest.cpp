// Scene, mesh and schedule operations in the allocation-failure sweep.
#include "support/AllocationSweep.h"
#include "support/FakeScriptSystem.h"

#include <FreeCamera.h>
#include <GeometryUtilities.h>
#include <SceneGraphUtilities.h>
#include <ScriptScheduler.h>

#include <NiNode.h>

#include <cstring>

using namespace korvo;
using namespace korvo::test;

namespace
{
// root -> a -> b, made outside the counted call.
struct SmallScene
{
    // The default member initializers create each node as the struct is constructed.
    NiPointer<NiNode> spRoot = new NiNode;
    NiPointer<NiNode> spA = new NiNode;
    NiPointer<NiNode> spB = new NiNode;

    // The nodes are named and linked here, so the whole tree exists before any operation reads it.
    SmallScene()
    {
        spRoot->SetName("root");
        spA->SetName("a");
        spB->SetName("b");
        spRoot->AttachChild(spA);
        spA->AttachChild(spB);
    }
};

SweepOperation SchedulingAScript(SweepContext&)
{
    // The fake script system is held by a shared pointer captured in the last function, so it
    // lives as long as the operation.
    auto pkSystem = std::make_shared<FakeScriptSystem>();
    NiPointer<IScript> spScript = new FakeScript("sweep", "sweep.lua");
    // The operation schedules "OnTick" for the fake script. The other two functions each call
    // ScriptScheduler::Clear, so scheduled entries do not carry over.
    return SweepOperation([spScript] { return ScriptScheduler::ScheduleScript(spScript, "OnTick", 7, 1.0f); },
                          [] { ScriptScheduler::Clear(); }, [pkSystem] { ScriptScheduler::Clear(); });
}

// Each entry names a call and returns whether its result was right. SweepCall lambdas do the work
// directly, while SweepWith builders prepare state and return the SweepOperation to run.
const SweepTable s_kSceneSweep{
    SweepCall("CreateBox",
              [](const SweepContext&)
              {
                  return CreateBox(NiPoint3(2.0f, 4.0f, 6.0f), NiGeometryData::MUTABLE, 0, nullptr, true,
                                   true) != nullptr;
              }),
    SweepCall("CreatePlane",
              [](const SweepContext&)
              {
                  // The four corners of the unit square in the z = 0 plane, taken in order around
                  // it.
                  const NiPoint3 akCorners[4] = {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(1, 1, 0),
                                                 NiPoint3(0, 1, 0)};
                  return CreatePlane(akCorners, NiGeometryData::MUTABLE, 0, nullptr) != nullptr;
              }),
    SweepCall("FreeCamera::Create", [](const SweepContext&)
              { return FreeCamera::Create(1.0f, 1.333f, 1.0f, 1000.0f, false) != nullptr; }),
    SweepWith("GenerateFullPath",
              [](SweepContext&)
              {
                  // The scene is made in the builder and shared into the operation, so only the
                  // path generation runs inside it.
                  auto pkScene = std::make_shared<SmallScene>();
                  return SweepOperation(
                      [pkScene]
                      {
                          TString<char> kPath;
                          GenerateFullPath(pkScene->spB, kPath, false);
                          // bSkipRoot is false, so the root's name leads the path.
                          return kPath == "root:a:b";
                      });
              }),
    SweepWith("FindNodeByPath",
              [](SweepContext&)
              {
                  auto pkScene = std::make_shared<SmallScene>();
                  // The path starts below root, so "a" is matched among root's children.
                  return SweepOperation([pkScene]
                                        { return FindNodeByPath("a:b", pkScene->spRoot) == pkScene->spB; });
              }),
    SweepWith("ScriptScheduler::ScheduleScript", SchedulingAScript),
};
} // namespace

/*
 * Tests the particle helpers that place tail objects and emit along a segment, and the gravity
 * singleton that a particle system's first gravity modifier is repointed to. The gravity fixture
 * starts the singleton before each test and shuts it down after, so each test begins with one live
 * singleton. The utilities fixture puts the cylinder emitter second among the system's modifiers,
 * behind a gravity modifier, so any helper that finds the emitter has to look past index 0. The
 * emitter and system report how often they were asked to emit, initialise and update and with
 * which values, and the tests check those reports to see what each helper did.
 */
#include "ParticleUtilities.h"
#include "ParticleGravityObject.h"

#include <NiMath.h>
#include <NiNode.h>
#include <NiPSysCylinderEmitter.h>
#include <NiPSysGravityFieldModifier.h>
#include <NiPSysGravityModifier.h>
#include <NiPSysUpdateCtlr.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvo;
using namespace korvo::particleutilities;

namespace
{
// Compares each coordinate within 1e-5, because positions come out of float arithmetic: halving
// 0.4 does not give exactly 0.2.
void ExpectNear(const NiPoint3& kActual, const NiPoint3& kExpected)
{
    EXPECT_NEAR(kActual.x, kExpected.x, 1e-5f);
    EXPECT_NEAR(kActual.y, kExpected.y, 1e-5f);
    EXPECT_NEAR(kActual.z, kExpected.z, 1e-5f);
}

// Builds a matrix with MakeRotation and returns it, so an expected rotation fits in one
// expression.
NiMatrix3 RotationAbout(float fAngle, const NiPoint3& kAxis)
{
    NiMatrix3 kRotation;
    kRotation.MakeRotation(fAngle, kAxis);
    return kRotation;
}

// A particle system with a cylinder emitter after another modifier, and two objects to place.
class ParticleUtilitiesTest : public ::testing::Test
{
protected:
    // The gravity modifier goes in first, so the emitter sits at index 1 and a search that only
    // checks the first modifier would miss it.
    void SetUp() override
    {
        m_spSystem = new NiParticleSystem;
        m_spSystem->AddModifier(new NiPSysGravityModifier);
        m_spEmitter = new NiPSysCylinderEmitter;
        m_spSystem->AddModifier(m_spEmitter);
        m_spFirst = new NiAVObject;
        m_spSecond = new NiAVObject;
    }

    NiParticleSystemPtr m_spSystem;
    NiPSysCylinderEmitterPtr m_spEmitter;
    NiAVObjectPtr m_spFirst;
    NiAVObjectPtr m_spSecond;
};

class ParticleGravityObjectTest : public ::testing::Test
{
protected:
    // ASSERT here stops the test at once if the singleton cannot be created, so no test runs
    // against a null singleton.
    void SetUp() override { ASSERT_TRUE(ParticleGravityObject::Startup()); }
    void TearDown() override { ParticleGravityObject::Shutdown(); }
};

// Checks that a second Startup succeeds without making a new object, that the static and the
// getter agree, and that a modifier holding the singleton keeps it alive after Shutdown.
TEST_F(ParticleGravityObjectTest, StartupMakesOneSingletonUntilShutdown)
{
    ParticleGravityObject* pkSingleton = ParticleGravityObject::GetSingleton();
    ASSERT_NE(pkSingleton, nullptr);
    EXPECT_TRUE(ParticleGravityObject::Startup());
    EXPECT_EQ(ParticleGravityObject::GetSingleton(), pkSingleton);
    EXPECT_EQ(ParticleGravityObject::ms_Singleton, pkSingleton);
    EXPECT_TRUE(NiIsKindOf(NiAVObject, pkSingleton));
    EXPECT_EQ(pkSingleton->GetParent(), nullptr);

    // A modifier pointed at it keeps it alive past Shutdown.
    NiParticleSystemPtr spSystem = new NiParticleSystem;
    NiPSysGravityModifierPtr spGravity = new NiPSysGravityModifier;
    // The modifier needs an object of its own beforehand; a modifier with none is left alone, as a
    // later test shows.
    spGravity->SetGravityObj(new NiAVObject);
    spSystem->AddModifier(spGravity);
    ParticleGravityObject::SetupPSysGravity(spSystem);
    ParticleGravityObject::Shutdown();
    EXPECT_EQ(ParticleGravityObject::GetSingleton(), nullptr);
    EXPECT_EQ(spGravity->GetGravityObj(), pkSingleton);
    // One reference is left, the modifier's, so Shutdown released only the reference the class
    // held itself.
    EXPECT_EQ(pkSingleton->GetRefCount(), 1u);
}

// Only the first gravity or gravity-field modifier is looked at; emitters before it are passed
// over and later gravity modifiers are never changed.
TEST_F(ParticleGravityObjectTest, OnlyTheFirstGravityModifierIsRepointed)
{
    ParticleGravityObject* pkSingleton = ParticleGravityObject::GetSingleton();
    NiNodePtr spScene = new NiNode;
    NiAVObjectPtr spFormer = new NiAVObject;
    spScene->AttachChild(spFormer);

    // A gravity modifier, then a field modifier; an emitter before them is skipped.
    NiParticleSystemPtr spSystem = new NiParticleSystem;
    spSystem->AddModifier(new NiPSysCylinderEmitter);
    NiPSysGravityModifierPtr spGravity = new NiPSysGravityModifier;
    spGravity->SetGravityObj(spFormer);
    spSystem->AddModifier(spGravity);
    NiPSysGravityFieldModifierPtr spField = new NiPSysGravityFieldModifier;
    NiAVObjectPtr spFieldObject = new NiAVObject;
    spField->SetGravityObj(spFieldObject);
    spSystem->AddModifier(spField);

    ParticleGravityObject::SetupPSysGravity(spSystem);
    EXPECT_EQ(spGravity->GetGravityObj(), pkSingleton);
    // For a plain gravity modifier the former object is detached, which leaves its scene node with
    // no children.
    EXPECT_EQ(spFormer->GetParent(), nullptr);
    EXPECT_EQ(spScene->GetChildCount(), 0u);
    // The field modifier came second, so it keeps its own object.
    EXPECT_EQ(spField->GetGravityObj(), spFieldObject);

    // A field modifier first: repointed, its former object left where it is.
    NiParticleSystemPtr spFieldSystem = new NiParticleSystem;
    NiPSysGravityFieldModifierPtr spFirstField = new NiPSysGravityFieldModifier;
    NiAVObjectPtr spAttached = new NiAVObject;
    spScene->AttachChild(spAttached);
    spFirstField->SetGravityObj(spAttached);
    spFieldSystem->AddModifier(spFirstField);
    ParticleGravityObject::SetupPSysGravity(spFieldSystem);
    EXPECT_EQ(spFirstField->GetGravityObj(), pkSingleton);
    // A field modifier is repointed too, but its former object stays attached to the scene.
    EXPECT_EQ(spAttached->GetParent(), spScene);

    // The first gravity modifier has no object: nothing changes, not even the later one's.
    NiParticleSystemPtr spEmpty = new NiParticleSystem;
    spEmpty->AddModifier(new NiPSysGravityModifier);
    NiPSysGravityModifierPtr spLater = new NiPSysGravityModifier;
    spLater->SetGravityObj(spFieldObject);
    spEmpty->AddModifier(spLater);
    ParticleGravityObject::SetupPSysGravity(spEmpty);
    // The first gravity modifier has a null object, so the whole system is left as it was, and the
    // later modifier keeps its object as well.
    EXPECT_EQ(spLater->GetGravityObj(), spFieldObject);
    EXPECT_EQ(static_cast<NiPSysGravityModifier*>(spEmpty->GetModifierAt(0))->GetGravityObj(), nullptr);
}

// The walk goes down through nested nodes and past plain objects to the system, but changes
// nothing while no singleton exists.
TEST_F(ParticleGravityObjectTest, RecursiveSetupReachesSystemsBelowNodesAndNeedsTheSingleton)
{
    NiNodePtr spRoot = new NiNode;
    NiNodePtr spBranch = new NiNode;
    spRoot->AttachChild(new NiAVObject);
    spRoot->AttachChild(spBranch);
    NiParticleSystemPtr spSystem = new NiParticleSystem;
    NiPSysGravityModifierPtr spGravity = new NiPSysGravityModifier;
    NiAVObjectPtr spFormer = new NiAVObject;
    spGravity->SetGravityObj(spFormer);
    spSystem->AddModifier(spGravity);
    spBranch->AttachChild(spSystem);

    // With the singleton shut down the recursive call must leave the modifier's object in place;
    // TearDown's later Shutdown follows the fresh Startup below.
    ParticleGravityObject::Shutdown();
    ParticleGravityObject::SetupPSysGravityRecursive(spRoot);
    EXPECT_EQ(spGravity->GetGravityObj(), spFormer);

    ASSERT_TRUE(ParticleGravityObject::Startup());
    ParticleGravityObject::SetupPSysGravityRecursive(spRoot);
    EXPECT_EQ(spGravity->GetGravityObj(), ParticleGravityObject::GetSingleton());
    // A null root is accepted; the test only needs the call to return.
    ParticleGravityObject::SetupPSysGravityRecursive(nullptr);
}

// The tail object is turned so its Y axis points along d = end - start, is placed at end + d/2,
// and the emitter height is set to the length of d.
TEST_F(ParticleUtilitiesTest, ParticleTailStandsBeyondTheEndAlongItsYAxis)
{
    // d = (0,2,0) already points along Y, so the rotation is the identity, the position is 2 + 2/2
    // = 3 on Y and the height is 2.
    ASSERT_TRUE(SetupParticleTail(m_spFirst, NiPoint3(0, 0, 0), NiPoint3(0, 2, 0), m_spSystem));
    EXPECT_EQ(m_spFirst->GetRotate(), NiMatrix3::IDENTITY);
    ExpectNear(m_spFirst->GetTranslate(), NiPoint3(0, 3, 0));
    EXPECT_EQ(m_spEmitter->GetEmitterHeight(), 2.0f);

    // Along X: a quarter turn about the axis d x Y.
    ASSERT_TRUE(SetupParticleTail(m_spFirst, NiPoint3(1, 0, 0), NiPoint3(5, 0, 0), m_spSystem));
    const NiMatrix3 kExpected = RotationAbout(NI_HALF_PI, NiPoint3::UNIT_Z);
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        for (int iCol = 0; iCol < 3; ++iCol)
            EXPECT_NEAR(m_spFirst->GetRotate().GetEntry(iRow, iCol), kExpected.GetEntry(iRow, iCol), 1e-6f);
    }
    // d = (4,0,0), so the position is 5 + 4/2 = 7 on X and the height is 4.
    ExpectNear(m_spFirst->GetTranslate(), NiPoint3(7, 0, 0));
    EXPECT_EQ(m_spEmitter->GetEmitterHeight(), 4.0f);

    // Straight down: a half turn, still a rotation rather than a mirror.
    ASSERT_TRUE(SetupParticleTail(m_spFirst, NiPoint3(0, 0, 0), NiPoint3(0, -2, 0), m_spSystem));
    // Here d x Y is zero, so the test only requires a proper rotation (determinant 1) that takes Y
    // to -Y.
    EXPECT_NEAR(m_spFirst->GetRotate().Determinant(), 1.0f, 1e-6f);
    ExpectNear(m_spFirst->GetRotate() * NiPoint3::UNIT_Y, NiPoint3(0, -1, 0));

    // No emitter: placed, but false; no system: false.
    NiParticleSystemPtr spBare = new NiParticleSystem;
    // Without an emitter the object is still placed, at 4 + 4/2 = 6, but the call reports false; a
    // null system also gives false.
    EXPECT_FALSE(SetupParticleTail(m_spSecond, NiPoint3(0, 0, 0), NiPoint3(0, 4, 0), spBare));
    ExpectNear(m_spSecond->GetTranslate(), NiPoint3(0, 6, 0));
    EXPECT_FALSE(SetupParticleTail(m_spSecond, NiPoint3(0, 0, 0), NiPoint3(0, 4, 0), nullptr));
}

TEST_F(ParticleUtilitiesTest, CylinderSystemEmitsWholeParticlesAndCarriesTheFraction)
{
    NiPSysUpdateCtlrPtr spController = new NiPSysUpdateCtlr;
    spController->SetTarget(m_spSystem);
    spController->SetScaledTime(1.25f);

    // The count due is the carry plus the segment length: 0.6 + 2.5 = 3.1, so three particles are
    // emitted and 0.1 is carried to the next call.
    float fCarry = 0.6f;
    ASSERT_TRUE(SetupCylinderParticleSystem(9.0f, m_spFirst, m_spSecond, m_spSystem, NiPoint3::UNIT_Y,
                                            NiPoint3(1, 0, 0), NiPoint3(1, 2.5f, 0), 1.0f, fCarry));
    EXPECT_NEAR(fCarry, 0.1f, 1e-5f);
    EXPECT_EQ(m_spEmitter->GetEmitCallCount(), 1u);
    EXPECT_EQ(m_spEmitter->GetLastEmitCount(), 3);
    // The emit time is taken from the scaled time of the controller that targets the system, and
    // the emit height is the segment length.
    EXPECT_EQ(m_spEmitter->GetLastEmitTime(), 1.25f);
    EXPECT_EQ(m_spEmitter->GetLastMaxAge(), 0.0f);
    EXPECT_EQ(m_spEmitter->GetLastEmitHeight(), 2.5f);
    // This helper flags the system for a reset.
    EXPECT_TRUE(m_spSystem->GetResetSystem());
    for (NiAVObject* pkObject : {m_spFirst.Get(), m_spSecond.Get()})
    {
        // Both objects are moved to the midpoint (1, 1.25, 0), both locally and in world space,
        // with no rotation.
        ExpectNear(pkObject->GetTranslate(), NiPoint3(1, 1.25f, 0));
        ExpectNear(pkObject->GetWorldTranslate(), NiPoint3(1, 1.25f, 0));
        EXPECT_EQ(pkObject->GetWorldRotate(), NiMatrix3::IDENTITY);
    }

    // A negative controller time emits at 0; the carry grows until a whole particle is due.
    spController->SetScaledTime(-3.0f);
    // 0 + 0.5 is below one particle, so nothing is emitted, the call returns false and the 0.5
    // stays in the carry.
    fCarry = 0.0f;
    EXPECT_FALSE(SetupCylinderParticleSystem(0.0f, m_spFirst, m_spSecond, m_spSystem, NiPoint3::UNIT_Y,
                                             NiPoint3(0, 0, 0), NiPoint3(0, 0.5f, 0), 1.0f, fCarry));
    EXPECT_EQ(fCarry, 0.5f);
    // 0.5 + 0.5 reaches a whole particle: one is emitted at time 0 (the negative time is clamped)
    // and the carry drops to 0.
    ASSERT_TRUE(SetupCylinderParticleSystem(0.0f, m_spFirst, m_spSecond, m_spSystem, NiPoint3::UNIT_Y,
                                            NiPoint3(0, 0, 0), NiPoint3(0, 0.5f, 0), 1.0f, fCarry));
    EXPECT_EQ(m_spEmitter->GetLastEmitCount(), 1);
    EXPECT_EQ(m_spEmitter->GetLastEmitTime(), 0.0f);
    EXPECT_EQ(fCarry, 0.0f);
}

TEST_F(ParticleUtilitiesTest, CylinderSystemRefusesMissingPiecesBeforeEmitting)
{
    float fCarry = 0.6f;
    const NiPoint3 kPoint(1, 2, 3);
    // Start and end are the same point, so the length is zero; the call returns false and leaves
    // the carry at 0.6.
    EXPECT_FALSE(SetupCylinderParticleSystem(0.0f, m_spFirst, m_spSecond, m_spSystem, NiPoint3::UNIT_Y,
                                             kPoint, kPoint, 1.0f, fCarry));
    EXPECT_EQ(fCarry, 0.6f);
    EXPECT_FALSE(SetupCylinderParticleSystem(0.0f, nullptr, m_spSecond, m_spSystem, NiPoint3::UNIT_Y,
                                             NiPoint3(0, 0, 0), kPoint, 1.0f, fCarry));
    EXPECT_FALSE(SetupCylinderParticleSystem(0.0f, m_spFirst, m_spSecond, nullptr, NiPoint3::UNIT_Y,
                                             NiPoint3(0, 0, 0), kPoint, 1.0f, fCarry));
    NiParticleSystemPtr spBare = new NiParticleSystem;
    EXPECT_FALSE(SetupCylinderParticleSystem(0.0f, m_spFirst, m_spSecond, spBare, NiPoint3::UNIT_Y,
                                             NiPoint3(0, 0, 0), kPoint, 1.0f, fCarry));
    // No refusal got as far as the emitter, so every check comes before any emission.
    EXPECT_EQ(m_spEmitter->GetEmitCallCount(), 0u);
}

TEST_F(ParticleUtilitiesTest, BulletTailEmitsInitialisesAndUpdatesTheSystem)
{
    NiPSysUpdateCtlrPtr spController = new NiPSysUpdateCtlr;
    spController->SetTarget(m_spSystem);
    // The controller gets a key range and is made active, so the update the helper triggers runs
    // it.
    spController->SetEndKeyTime(100.0f);
    spController->SetActive(true);

    // 0.4 x 2 truncates to nothing: only the first object moves.
    EXPECT_FALSE(SetupBulletParticleTail(2.0f, m_spFirst, m_spSecond, m_spSystem, NiPoint3(0, 0, 0),
                                         NiPoint3(0.4f, 0, 0), 2.0f));
    // 0.4 × 2 = 0.8 truncates to zero particles: the first object still moves to the midpoint 0.2,
    // the call returns false and nothing is emitted or initialised.
    ExpectNear(m_spFirst->GetTranslate(), NiPoint3(0.2f, 0, 0));
    EXPECT_EQ(m_spSecond->GetTranslate(), NiPoint3::ZERO);
    EXPECT_EQ(m_spEmitter->GetEmitCallCount(), 0u);
    EXPECT_EQ(m_spSystem->GetInitializeCallCount(), 0u);

    ASSERT_TRUE(SetupBulletParticleTail(2.0f, m_spFirst, m_spSecond, m_spSystem, NiPoint3(0, 0, 0),
                                        NiPoint3(0, 0, 5.0f), 2.0f));
    // A length of 5 × 2 gives 10 particles; the emitter height becomes the length 5.
    EXPECT_EQ(m_spEmitter->GetLastEmitCount(), 10);
    EXPECT_EQ(m_spEmitter->GetLastEmitTime(), 2.0f);
    EXPECT_EQ(m_spEmitter->GetEmitterHeight(), 5.0f);
    EXPECT_EQ(m_spSystem->GetInitializeCallCount(), 1u);
    // Initialisation is called once, up to particle 10, the number just emitted.
    EXPECT_EQ(m_spSystem->GetLastInitializedParticle(), 10);
    // The second object ends up at the midpoint in world space, so its world transform has been
    // updated.
    ExpectNear(m_spSecond->GetWorldTranslate(), NiPoint3(0, 0, 2.5f));
    // The update ran the controller, which ran the system's modifiers.
    EXPECT_EQ(m_spSystem->GetLastUpdateTime(), spController->GetScaledTime());
    // Unlike the cylinder helper, this one leaves the reset flag clear.
    EXPECT_FALSE(m_spSystem->GetResetSystem());

    // Without an emitter the system is still initialised and updated.
    NiParticleSystemPtr spBare = new NiParticleSystem;
    // With no emitter the call still initialises the system (3 × 1 = 3 particles) and returns
    // true.
    EXPECT_TRUE(SetupBulletParticleTail(1.0f, m_spFirst, m_spSecond, spBare, NiPoint3(0, 0, 0),
                                        NiPoint3(0, 3, 0), 1.0f));
    EXPECT_EQ(spBare->GetLastInitializedParticle(), 3);
    // A null second object makes the call return false.
    EXPECT_FALSE(SetupBulletParticleTail(1.0f, m_spFirst, nullptr, spBare, NiPoint3(0, 0, 0),
                                         NiPoint3(0, 3, 0), 1.0f));
}
} // namespace

/*
 * Tests particle systems: modifier order and ownership, the cylinder emitter's recorded requests
 * against the system's particle limit, and the update controller driving modifiers at scaled time.
 * A modifier belongs to at most one system and keeps its place in that system's list. It loses its
 * system pointer when removed or when the system is destroyed. TimingModifier only stores the last
 * time it was updated with, so the tests can see which modifiers ran and when.
 */
#include "NiParticleSystem.h"
#include "NiPSysCylinderEmitter.h"
#include "NiPSysGravityModifier.h"
#include "NiPSysUpdateCtlr.h"

#include <gtest/gtest.h>

namespace
{
// Records the time of its last update.
class TimingModifier : public NiPSysModifier
{
public:
    void Update(float fTime) override { m_fTime = fTime; }
    // -1 marks a modifier that was never updated.
    float m_fTime = -1.0f;
};

TEST(NiParticleSystemTest, ModifiersKeepTheirOrderAndBelongToOneSystem)
{
    NiParticleSystemPtr spSystem = new NiParticleSystem;
    NiPSysModifierPtr spFirst = new NiPSysGravityModifier;
    NiPSysModifierPtr spSecond = new NiPSysCylinderEmitter;
    NiPSysModifierPtr spThird = new TimingModifier;
    spSecond->SetName("emitter");
    for (NiPSysModifier* pkModifier : {spFirst.Get(), spSecond.Get(), spThird.Get()})
        ASSERT_TRUE(spSystem->AddModifier(pkModifier));
    EXPECT_FALSE(spSystem->AddModifier(nullptr));
    NiParticleSystemPtr spOther = new NiParticleSystem;
    // spFirst already belongs to spSystem, so another system refuses it until it is removed.
    EXPECT_FALSE(spOther->AddModifier(spFirst));

    EXPECT_EQ(spSystem->GetModifierCount(), 3u);
    EXPECT_EQ(spSystem->GetModifierByName("emitter"), spSecond);
    spSystem->RemoveModifier(spFirst);
    EXPECT_EQ(spFirst->GetSystemPointer(), nullptr);
    ASSERT_EQ(spSystem->GetModifierCount(), 2u);
    // Removing the first modifier shifts the others down one index; an index past the end yields
    // null.
    EXPECT_EQ(spSystem->GetModifierAt(0), spSecond);
    EXPECT_EQ(spSystem->GetModifierAt(1), spThird);
    EXPECT_EQ(spSystem->GetModifierAt(2), nullptr);
    EXPECT_TRUE(spOther->AddModifier(spFirst));

    // Dropping the last reference destroys the system, which clears the back pointer of the
    // modifiers the test still holds.
    spSystem = nullptr;
    EXPECT_EQ(spSecond->GetSystemPointer(), nullptr);
}

TEST(NiParticleSystemTest, EmitterRecordsRequestsAndTheSystemKeepsWhatFits)
{
    NiParticleSystemPtr spSystem = new NiParticleSystem(5);
    NiPSysCylinderEmitterPtr spEmitter = new NiPSysCylinderEmitter;
    spSystem->AddModifier(spEmitter);
    spEmitter->SetEmitterHeight(3.0f);
    const float afAges[3] = {0.0f, 0.5f, 0.25f};
    spEmitter->EmitParticles(2.0f, 3, afAges);
    // The largest given age, 0.5, is recorded; the next call passes no ages array and records 0.
    EXPECT_EQ(spEmitter->GetLastMaxAge(), 0.5f);
    EXPECT_EQ(spEmitter->GetLastEmitHeight(), 3.0f);
    spEmitter->EmitParticles(4.0f, 4, nullptr);
    EXPECT_EQ(spEmitter->GetEmitCallCount(), 2u);
    EXPECT_EQ(spEmitter->GetEmittedTotal(), 7u);
    EXPECT_EQ(spEmitter->GetLastEmitCount(), 4);
    EXPECT_EQ(spEmitter->GetLastEmitTime(), 4.0f);
    EXPECT_EQ(spEmitter->GetLastMaxAge(), 0.0f);
    // The emitter counted 3 + 4 = 7 particles, but a system built with 5 keeps only 5.
    EXPECT_EQ(spSystem->GetNumParticles(), 5);
}

TEST(NiParticleSystemTest, UpdateControllerRunsActiveModifiersAtTheScaledTime)
{
    NiParticleSystemPtr spSystem = new NiParticleSystem;
    TimingModifier* pkActive = new TimingModifier;
    TimingModifier* pkInactive = new TimingModifier;
    pkInactive->SetActive(false);
    spSystem->AddModifier(pkActive);
    spSystem->AddModifier(pkInactive);
    spSystem->AddParticles(4);
    spSystem->SetResetSystem(true);

    NiPSysUpdateCtlrPtr spController = new NiPSysUpdateCtlr;
    spController->SetTarget(spSystem);
    EXPECT_TRUE(spController->TargetIsRequiredType());
    spController->SetFrequency(2.0f);
    spController->SetEndKeyTime(10.0f);
    spController->Update(1.5f);
    // Frequency 2 at time 1.5 gives 3.0, inside the end key time of 10.
    EXPECT_EQ(spController->GetScaledTime(), 3.0f);
    EXPECT_EQ(pkActive->m_fTime, 3.0f);
    // The inactive modifier was skipped and still holds -1.
    EXPECT_EQ(pkInactive->m_fTime, -1.0f);
    // The reset flag cleared the 4 added particles and was itself cleared by the update.
    EXPECT_EQ(spSystem->GetNumParticles(), 0);
    EXPECT_FALSE(spSystem->GetResetSystem());
}
} // namespace

/*
 * Checks TextureEffectController, a time controller that steps through numbered texture slots and
 * sets the current one as the effect texture of its NiTextureEffect target. The fixture registers
 * the stream loader and makes four one-pixel textures told apart by their pixel value. Its
 * controller holds them in slots 0 to 3 with a step of 0.25 and clamped cycling, aimed at a fresh
 * effect. TextureAfterUpdate puts a marker texture on the effect before each update, so a test can
 * tell an update that set nothing from one that set a texture. Other checks cover scaling,
 * detaching, making a controller from an NiFlipController, cloning and a stream round trip.
 */
#include "TextureEffectController.h"
#include "support/CapturingLogger.h"
#include "support/StreamBytes.h"

#include <NiCloningProcess.h>
#include <NiFlipController.h>
#include <NiNode.h>
#include <NiPixelData.h>
#include <NiSourceTexture.h>
#include <NiStream.h>
#include <NiTextureEffect.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
NiTexturePtr MakeTexture(unsigned char ucShade)
{
    // One RGB24 pixel whose first byte is the shade, so each texture is a separate object with its
    // own content.
    NiPixelDataPtr spPixels = new NiPixelData(1, 1, NiPixelFormat::RGB24);
    spPixels->GetPixels()[0] = ucShade;
    return NiSourceTexture::Create(spPixels);
}

class TextureEffectControllerTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        // Loading a stream can then build the controller by name; TearDown removes it again.
        NiStream::RegisterLoader("TextureEffectController", &TextureEffectController::CreateObject);
        for (unsigned char uc = 0; uc < 4; ++uc)
            m_aspTextures.push_back(MakeTexture(uc));
        m_spEffect = new NiTextureEffect;
        m_spController = new TextureEffectController;
        for (unsigned int ui = 0; ui < 4; ++ui)
            m_spController->AttachTexture(m_aspTextures[ui], ui);
        // With 4 slots, a step of 0.25 gives an end key time of 0.25 × 3 = 0.75.
        m_spController->SetStep(0.25f);
        m_spController->SetCycleType(NiTimeController::CLAMP);
        m_spController->SetTarget(m_spEffect);
    }
    void TearDown() override
    {
        NiStream::UnregisterLoader("TextureEffectController");
        CapturingLoggerTest::TearDown();
    }

    // Updates at the time; the texture it sets, or the marker when it sets none.
    NiTexture* TextureAfterUpdate(float fTime)
    {
        // Any texture other than the marker after the update was set by the controller.
        m_spEffect->SetEffectTexture(m_spMarker);
        m_spController->Update(fTime);
        return m_spEffect->GetEffectTexture();
    }

    std::vector<NiTexturePtr> m_aspTextures;
    // Shade 99 differs from the four slot textures.
    NiTexturePtr m_spMarker = MakeTexture(99);
    NiTextureEffectPtr m_spEffect;
    TextureEffectControllerPtr m_spController;
};

TEST_F(TextureEffectControllerTest, StartsWithItsDefaultsAndClearedTimingBits)
{
    TextureEffectControllerPtr spController = new TextureEffectController;
    EXPECT_EQ(spController->GetTextureArraySize(), 0u);
    EXPECT_EQ(spController->GetIndex(), 0u);
    EXPECT_FLOAT_EQ(spController->GetStep(), 0.1f);
    EXPECT_EQ(spController->GetFlags() & 6, 0);
    EXPECT_EQ(spController->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(spController->GetEndKeyTime(), 0.0f);
    // With no slots, a new step leaves the end key time at 0.
    spController->SetStep(2.0f);
    EXPECT_EQ(spController->GetEndKeyTime(), 0.0f);
    EXPECT_EQ(TextureEffectController::ms_StreamVersion, 0);
}

TEST_F(TextureEffectControllerTest, FlipsOnlyWhenTheSlotChanges)
{
    // The end time follows from the step and slot count: 0.25 × (4 − 1).
    EXPECT_FLOAT_EQ(m_spController->GetEndKeyTime(), 0.75f);
    EXPECT_TRUE(m_spController->TargetIsRequiredType());
    EXPECT_TRUE(m_spEffect->GetBit(2));
    struct Step
    {
        float m_fTime;
        int m_iTexture; // -1: nothing set
        unsigned int m_uiIndex;
    } akSteps[] = {{0.1f, -1, 0},  {0.3f, 1, 1},  {0.3f, -1, 1}, {0.5f, 2, 2},
                   {0.74f, -1, 2}, {0.75f, 3, 3}, {5.0f, -1, 3}, {0.0f, 0, 0}};
    // The table fits slot = time / step rounded down: 0.3 / 0.25 = 1.2 gives slot 1 and 0.74 gives
    // 2.96, slot 2; CLAMP holds 5.0 at slot 3; a repeated slot sets nothing.
    for (const Step& kStep : akSteps)
    {
        SCOPED_TRACE(kStep.m_fTime);
        NiTexture* pkSet = TextureAfterUpdate(kStep.m_fTime);
        EXPECT_EQ(pkSet, kStep.m_iTexture < 0 ? static_cast<NiTexture*>(m_spMarker)
                                              : static_cast<NiTexture*>(m_aspTextures[kStep.m_iTexture]));
        EXPECT_EQ(m_spController->GetIndex(), kStep.m_uiIndex);
    }
}

TEST_F(TextureEffectControllerTest, ScalesAnimationsAndDetachesTextures)
{
    // The argument is the new total length: end time 1.5 over 3 gaps gives a step of 0.5, so
    // scaling to 1.5 again changes nothing.
    m_spController->ScaleAnimation(1.5f);
    EXPECT_FLOAT_EQ(m_spController->GetStep(), 0.5f);
    EXPECT_FLOAT_EQ(m_spController->GetEndKeyTime(), 1.5f);
    m_spController->ScaleAnimation(1.5f);
    EXPECT_FLOAT_EQ(m_spController->GetStep(), 0.5f);

    // Slot 4 is past the end, so nothing is detached.
    EXPECT_EQ(m_spController->DetachTexture(4), nullptr);
    EXPECT_EQ(m_spController->DetachTexture(1), m_aspTextures[1]);
    // Detaching a slot that is not last empties it but keeps the size.
    EXPECT_EQ(m_spController->GetTextureArraySize(), 4u);
    EXPECT_EQ(m_spController->GetTextureAt(1), nullptr);
    // 0.6 / 0.5 gives slot 1, now empty, so the update sets null over the marker.
    EXPECT_EQ(TextureAfterUpdate(0.6f), nullptr);
    EXPECT_EQ(m_spController->DetachTexture(3), m_aspTextures[3]);
    // Detaching the last slot shrinks the list, and the end time becomes 0.5 × 2 = 1.0.
    EXPECT_EQ(m_spController->GetTextureArraySize(), 3u);
    EXPECT_FLOAT_EQ(m_spController->GetEndKeyTime(), 1.0f);
    // Only the fixture's reference remains; the controller let go of it.
    EXPECT_EQ(m_aspTextures[3]->GetRefCount(), 1u);
}

// Emptying the last slot shrinks the list by that one slot only, however many empty slots stand before it.
TEST_F(TextureEffectControllerTest, DetachingTheLastSlotShrinksByOne)
{
    const struct
    {
        std::vector<unsigned int> kDetached;
        unsigned int uiSize;
    } akCases[] = {
        {{3}, 3}, {{1}, 4}, {{2, 3}, 3}, {{1, 2, 3}, 3}, {{3, 2}, 2}, {{2, 3, 1, 2}, 2}, {{0, 1, 2, 3}, 3},
    };
    // Each case starts from a new controller with four slots and a step of 0.5.
    for (const auto& kCase : akCases)
    {
        TextureEffectControllerPtr spController = new TextureEffectController;
        for (unsigned int ui = 0; ui < 4; ++ui)
            spController->AttachTexture(m_aspTextures[ui], ui);
        spController->SetStep(0.5f);
        // In {3, 2}, detaching 3 shrinks to 3 slots, then slot 2 is last and shrinks to 2; in {2,
        // 3}, slot 2 is emptied while not last, so only slot 3's removal shrinks the list, leaving
        // 3.
        for (unsigned int uiSlot : kCase.kDetached)
            spController->DetachTexture(uiSlot);
        EXPECT_EQ(spController->GetTextureArraySize(), kCase.uiSize) << kCase.kDetached.size();
        // The step stays at 0.5, so the end time is 0.5 × (size − 1).
        EXPECT_FLOAT_EQ(spController->GetEndKeyTime(), 0.5f * static_cast<float>(kCase.uiSize - 1));
    }
}

TEST_F(TextureEffectControllerTest, OneSlotKeepsAFiniteStepAndAnEmptyKeyRange)
{
    TextureEffectControllerPtr spController = new TextureEffectController;
    spController->AttachTexture(m_aspTextures[0], 0);
    // With one slot there is no gap to divide by, so the scale becomes the step and the end time
    // stays 0.
    spController->ScaleAnimation(2.0f);
    EXPECT_FLOAT_EQ(spController->GetStep(), 2.0f);
    EXPECT_EQ(spController->GetEndKeyTime(), 0.0f);

    NiFlipControllerPtr spFlip = new NiFlipController;
    spFlip->AttachTexture(m_aspTextures[0], 0);
    spFlip->SetSecondsPerFrame(0.4f);
    TextureEffectControllerPtr spMade = TextureEffectController::Create(spFlip);
    ASSERT_NE(spMade, nullptr);
    // The flip controller's seconds per frame becomes the step.
    EXPECT_FLOAT_EQ(spMade->GetStep(), 0.4f);
    EXPECT_EQ(spMade->GetEndKeyTime(), 0.0f);
}

TEST_F(TextureEffectControllerTest, IsMadeFromAFlipControllersTexturesAndTiming)
{
    NiFlipControllerPtr spFlip = new NiFlipController;
    spFlip->AttachTexture(m_aspTextures[0], 0);
    // Slot 1 is left empty, so the new list has three slots with a gap.
    spFlip->AttachTexture(m_aspTextures[2], 2);
    spFlip->SetSecondsPerFrame(0.5f);
    spFlip->SetFrequency(2.0f);
    spFlip->SetPhase(0.25f);
    spFlip->SetAnimType(NiTimeController::APP_INIT);
    spFlip->SetCycleType(NiTimeController::REVERSE);
    TextureEffectControllerPtr spMade = TextureEffectController::Create(spFlip);
    ASSERT_NE(spMade, nullptr);
    EXPECT_EQ(spMade->GetTextureArraySize(), 3u);
    EXPECT_EQ(spMade->GetTextureAt(0), m_aspTextures[0]);
    EXPECT_EQ(spMade->GetTextureAt(1), nullptr);
    EXPECT_EQ(spMade->GetTextureAt(2), m_aspTextures[2]);
    EXPECT_FLOAT_EQ(spMade->GetStep(), 0.5f);
    // The end time is 0.5 × 2 gaps.
    EXPECT_FLOAT_EQ(spMade->GetEndKeyTime(), 1.0f);
    EXPECT_EQ(spMade->GetFrequency(), 2.0f);
    EXPECT_EQ(spMade->GetPhase(), 0.25f);
    EXPECT_EQ(spMade->GetAnimType(), NiTimeController::APP_INIT);
    EXPECT_EQ(spMade->GetCycleType(), NiTimeController::REVERSE);
    // The conversion writes nothing to the log.
    EXPECT_TRUE(GetTexts().empty());
}

TEST_F(TextureEffectControllerTest, ClonesShareTexturesAndStartAtSlotZero)
{
    // The update moves the source to slot 2 (0.5 / 0.25), but the clone still starts at 0.
    m_spController->Update(0.5f);
    NiCloningProcess kCloning;
    TextureEffectControllerPtr spClone =
        NiDynamicCast(TextureEffectController, m_spController->Clone(kCloning));
    ASSERT_NE(spClone, nullptr);
    EXPECT_EQ(spClone->GetIndex(), 0u);
    EXPECT_FLOAT_EQ(spClone->GetStep(), 0.25f);
    EXPECT_FLOAT_EQ(spClone->GetEndKeyTime(), 0.75f);
    ASSERT_EQ(spClone->GetTextureArraySize(), 4u);
    for (unsigned int ui = 0; ui < 4; ++ui)
        EXPECT_EQ(spClone->GetTextureAt(ui), m_aspTextures[ui]);
    // Equality ignores the current slot: the two differ in index and still match.
    EXPECT_TRUE(spClone->IsEqual(m_spController));

    spClone->SetStep(1.0f);
    // Slot 2 is emptied, and slot 3, being last, shrinks the list to 3.
    spClone->DetachTexture(2);
    spClone->DetachTexture(3);
    TextureEffectControllerPtr spCloneOfClone =
        NiDynamicCast(TextureEffectController, spClone->Clone(kCloning));
    ASSERT_NE(spCloneOfClone, nullptr);
    EXPECT_EQ(spCloneOfClone->GetTextureArraySize(), 3u);
    // Step 1.0 over the 2 gaps of three slots gives 2.0.
    EXPECT_FLOAT_EQ(spCloneOfClone->GetEndKeyTime(), 2.0f);
    NiFlipControllerPtr spFlip = new NiFlipController;
    // An NiFlipController doesn't equal this controller, compared either way.
    EXPECT_FALSE(spFlip->IsEqual(m_spController));
    EXPECT_FALSE(m_spController->IsEqual(spFlip));
    spClone->SetFrequency(3.0f);
    // A different frequency breaks equality.
    EXPECT_FALSE(spClone->IsEqual(m_spController));
}

TEST_F(TextureEffectControllerTest, ASavedSceneLoadsWithEveryFrame)
{
    // Slots 1 and 4 empty: the empty one at the end comes back too.
    m_spController->AttachTexture(m_aspTextures[0], 5);
    // Attaching at slot 5 grew the list to 6; detaching that last slot shrinks it to 5, so slot 4
    // is an empty slot at the end.
    m_spController->DetachTexture(5);
    ASSERT_EQ(m_spController->GetTextureArraySize(), 5u);
    m_spController->DetachTexture(1);
    // 0.5 / 0.25 puts the controller, and the effect's texture, on slot 2.
    m_spController->Update(0.5f);
    NiNodePtr spRoot = new NiNode;
    spRoot->AttachChild(m_spEffect);
    NiStream kSave;
    kSave.InsertObject(spRoot);
    NiStream kLoad;
    ASSERT_TRUE(SaveAndLoad(kSave, kLoad));

    auto* pkRoot = NiDynamicCast(NiNode, kLoad.GetObjectAt(0));
    ASSERT_NE(pkRoot, nullptr);
    auto* pkEffect = NiDynamicCast(NiTextureEffect, pkRoot->GetAt(0));
    ASSERT_NE(pkEffect, nullptr);
    auto* pkLoaded = NiDynamicCast(TextureEffectController, pkEffect->GetControllers());
    ASSERT_NE(pkLoaded, nullptr);
    // Loaded textures are new objects, so they are compared by content, not by pointer.
    EXPECT_TRUE(pkLoaded->IsEqual(m_spController));
    EXPECT_TRUE(pkRoot->IsEqual(spRoot));
    EXPECT_EQ(pkLoaded->GetTarget(), pkEffect);
    EXPECT_EQ(pkLoaded->GetIndex(), 2u);
    EXPECT_FLOAT_EQ(pkLoaded->GetStep(), 0.25f);
    ASSERT_EQ(pkLoaded->GetTextureArraySize(), 5u);
    // 0.25 × 4 gaps gives 1.0 for five slots.
    EXPECT_FLOAT_EQ(pkLoaded->GetEndKeyTime(), 1.0f);
    EXPECT_EQ(pkLoaded->GetTextureAt(1), nullptr);
    EXPECT_EQ(pkLoaded->GetTextureAt(4), nullptr);
    for (unsigned int ui : {0u, 2u, 3u})
    {
        ASSERT_NE(pkLoaded->GetTextureAt(ui), nullptr);
        EXPECT_TRUE(pkLoaded->GetTextureAt(ui)->IsEqual(m_aspTextures[ui]));
    }
    // The loaded effect holds the loaded texture from slot 2, the slot that was current when
    // saved.
    EXPECT_EQ(pkEffect->GetEffectTexture(), pkLoaded->GetTextureAt(2));
}
} // namespace

/*
 * Checks that an NiFlipController whose texture slots have a gap keeps that gap when saved and
 * loaded through NiStream and when cloned, and that equality compares the textures slot by slot.
 * MakeTexture builds a 1x1 RGB source texture from its first byte, so textures made with different
 * values compare unequal.
 */
#include "NiFlipController.h"
#include "NiCloningProcess.h"
#include "NiSourceTexture.h"
#include "NiStream.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
NiSourceTexturePtr MakeTexture(unsigned char ucValue)
{
    NiPixelDataPtr spPixels = new NiPixelData(1, 1, NiPixelFormat::RGB24);
    spPixels->GetPixels()[0] = ucValue;
    return NiSourceTexture::Create(spPixels);
}

// Frames 0 and 2 hold textures, frame 1 is empty: the empty slot keeps its place through a save and load
// and through cloning.
TEST(NiFlipControllerTest, FramesKeepTheirSlotsThroughStreamingAndCloning)
{
    NiSourceTexturePtr spFirst = MakeTexture(10);
    NiSourceTexturePtr spLast = MakeTexture(30);
    NiFlipControllerPtr spFlip = new NiFlipController;
    // Half a second per frame over three slots gives the end key time 1.0 checked after loading.
    spFlip->SetSecondsPerFrame(0.5f);
    ASSERT_TRUE(spFlip->AttachTexture(spFirst, 0));
    ASSERT_TRUE(spFlip->AttachTexture(spLast, 2));

    NiStream kSave;
    kSave.InsertObject(spFlip);
    NiStream kLoad;
    ASSERT_TRUE(SaveAndLoad(kSave, kLoad));
    auto* pkLoaded = NiDynamicCast(NiFlipController, kLoad.GetObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsEqual(spFlip));
    // The array runs to the highest slot attached, so the empty middle slot counts towards the
    // size of 3.
    ASSERT_EQ(pkLoaded->GetTextureArraySize(), 3u);
    EXPECT_EQ(pkLoaded->GetTextureAt(1), nullptr);
    ASSERT_NE(pkLoaded->GetTextureAt(2), nullptr);
    EXPECT_TRUE(pkLoaded->GetTextureAt(2)->IsEqual(spLast));
    EXPECT_FLOAT_EQ(pkLoaded->GetEndKeyTime(), 1.0f);

    NiCloningProcess kCloning;
    NiFlipControllerPtr spClone = NiDynamicCast(NiFlipController, spFlip->Clone(kCloning));
    ASSERT_NE(spClone, nullptr);
    ASSERT_EQ(spClone->GetTextureArraySize(), 3u);
    // The clone holds the same texture objects as the original rather than copies.
    EXPECT_EQ(spClone->GetTextureAt(0), spFirst);
    EXPECT_EQ(spClone->GetTextureAt(1), nullptr);
    EXPECT_EQ(spClone->GetTextureAt(2), spLast);

    // A different texture in a slot makes the controllers differ.
    spClone->AttachTexture(MakeTexture(20), 2);
    EXPECT_FALSE(spClone->IsEqual(spFlip));
}
} // namespace

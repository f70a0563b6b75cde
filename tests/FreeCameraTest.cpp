/*
 * Google tests for FreeCamera, a camera whose orientation is kept as three angles. Create builds
 * the frustum and viewport, or refuses a bad depth range and logs an error. Rotate wraps each
 * angle into a half turn on either side of zero and builds the rotation from the first two angles
 * only. Move steps along the camera's own axes, and CopyTransform derives the angles from another
 * object's world rotation. Cloning, IsEqual and streaming are checked to carry all three angles;
 * the stream test registers its loader itself and unregisters it at the end.
 */
#include "FreeCamera.h"
#include "support/CapturingLogger.h"
#include "support/StreamBytes.h"

#include <NiCloningProcess.h>
#include <NiNode.h>
#include <NiStream.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace korvo;
using namespace korvo::test;

namespace
{
class FreeCameraTest : public CapturingLoggerTest
{
};

// Compares each component within 1e-5, for positions that pass through a rotation.
void ExpectNear(const NiPoint3& kActual, const NiPoint3& kExpected)
{
    EXPECT_NEAR(kActual.x, kExpected.x, 1e-5f);
    EXPECT_NEAR(kActual.y, kExpected.y, 1e-5f);
    EXPECT_NEAR(kActual.z, kExpected.z, 1e-5f);
}
} // namespace

TEST_F(FreeCameraTest, CreateMakesTheFrustumAndViewportOrRefusesAnEmptyDepthRange)
{
    // Far equal to near and far below near are both refused, and a NaN far is refused too.
    EXPECT_EQ(FreeCamera::Create(1.0f, 2.0f, 1.0f, 1.0f, false), nullptr);
    EXPECT_EQ(FreeCamera::Create(1.0f, 2.0f, 5.0f, 1.0f, false), nullptr);
    EXPECT_EQ(FreeCamera::Create(1.0f, 2.0f, 1.0f, std::nanf(""), false), nullptr);
    // Each refusal logs one error with id 0 and level 0, and the text prints both distances with
    // six decimals.
    ASSERT_EQ(GetEntries().size(), 3u);
    for (const LogEntry& kEntry : GetEntries())
    {
        EXPECT_EQ(kEntry.eKind, LogKind::Error);
        EXPECT_EQ(kEntry.uiId, 0u);
        EXPECT_EQ(kEntry.uiLevel, 0u);
    }
    EXPECT_EQ(GetEntries()[0].kText,
              "FreeCamera::Create: far distance 1.000000 is not greater than near distance "
              "1.000000\n");

    // Near 1 and far 100 with the flag true; the first two arguments give a frustum ±1 wide and
    // ±0.5 high here.
    NiPointer<FreeCamera> spCamera = FreeCamera::Create(1.0f, 2.0f, 1.0f, 100.0f, true);
    ASSERT_NE(spCamera, nullptr);
    EXPECT_EQ(spCamera->GetViewFrustum(), NiFrustum(-1.0f, 1.0f, 0.5f, -0.5f, 1.0f, 100.0f, true));
    // The viewport covers the whole target: left 0, right 1, top 1, bottom 0.
    EXPECT_EQ(spCamera->GetViewPort(), NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(spCamera->GetAngles(), NiPoint3::ZERO);
}

TEST_F(FreeCameraTest, RotateKeepsEachAngleWithinAHalfTurn)
{
    const struct
    {
        NiPoint3 kDelta;
        NiPoint3 kAngles;
    } akCases[] = {
        {NiPoint3(4.0f, 0.0f, 0.0f), NiPoint3(4.0f - 6.2831855f, 0.0f, 0.0f)},
        {NiPoint3(0.0f, -4.0f, 0.0f), NiPoint3(0.0f, -4.0f + 6.2831855f, 0.0f)},
        {NiPoint3(3.1415927f, -3.1415927f, 0.0f), NiPoint3(3.1415927f, -3.1415927f, 0.0f)},
        {NiPoint3(0.0f, 0.0f, 20.0f), NiPoint3(0.0f, 0.0f, 20.0f - 3.0f * 6.2831855f)},
    };
    // Each case starts from a fresh camera, so the expected angles are the wrapped inputs. 4
    // becomes 4 - 2π ≈ -2.283 and -4 becomes ≈ 2.283. ±π stay where they are, and 20 needs three
    // turns, 20 - 6π ≈ 1.150.
    for (const auto& kCase : akCases)
    {
        NiPointer<FreeCamera> spCamera = FreeCamera::Create(1.0f, 1.0f, 1.0f, 2.0f, false);
        spCamera->Rotate(kCase.kDelta.x, kCase.kDelta.y, kCase.kDelta.z);
        EXPECT_FLOAT_EQ(spCamera->GetAngles().x, kCase.kAngles.x);
        EXPECT_FLOAT_EQ(spCamera->GetAngles().y, kCase.kAngles.y);
        EXPECT_NEAR(spCamera->GetAngles().z, kCase.kAngles.z, 1e-5f);
    }

    // The third angle turns nothing; the rotation is Y(second) x Z(first).
    NiPointer<FreeCamera> spCamera = FreeCamera::Create(1.0f, 1.0f, 1.0f, 2.0f, false);
    spCamera->Rotate(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(spCamera->GetRotate().IsIdentity());
    spCamera->Rotate(0.3f, -0.8f, 0.0f);
    NiMatrix3 kY;
    NiMatrix3 kZ;
    // The second argument turns about Y and the first about Z, and the Y turn is applied on the
    // left.
    kY.MakeYRotation(-0.8f);
    kZ.MakeZRotation(0.3f);
    EXPECT_EQ(spCamera->GetRotate(), kY * kZ);

    // Huge or infinite turns end.
    spCamera->Rotate(3.0e9f, -INFINITY, 0.0f);
    // Only the first angle is checked; it must land within π after a turn of 3e9.
    EXPECT_LE(std::fabs(spCamera->GetAngles().x), 3.1415927f);
}

TEST_F(FreeCameraTest, MovesAlongItsOwnAxesInReversedArgumentOrder)
{
    NiPointer<FreeCamera> spCamera = FreeCamera::Create(1.0f, 1.0f, 1.0f, 2.0f, false);
    // The first argument moves along local Z and the third along X: (1,0,0) adds (0,0,1).
    spCamera->Move(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(spCamera->GetTranslate(), NiPoint3(0.0f, 0.0f, 1.0f));
    spCamera->Move(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(spCamera->GetTranslate(), NiPoint3(1.0f, 0.0f, 1.0f));
    // After a quarter turn about Z, the third argument moves along the rotated X axis, so the step
    // is the rotation times (2,0,0).
    spCamera->Rotate(1.5707964f, 0.0f, 0.0f);
    spCamera->Move(0.0f, 0.0f, 2.0f);
    ExpectNear(spCamera->GetTranslate(),
               NiPoint3(1.0f, 0.0f, 1.0f) + spCamera->GetRotate() * NiPoint3(2.0f, 0.0f, 0.0f));
}

TEST_F(FreeCameraTest, CopyTransformTakesPositionAndAngles)
{
    NiPointer<FreeCamera> spSource = FreeCamera::Create(1.0f, 1.0f, 1.0f, 2.0f, false);
    spSource->Rotate(0.4f, -0.6f, 0.0f);
    spSource->SetTranslate(NiPoint3(3.0f, 4.0f, 5.0f));
    // Update fills in the source's world rotation, which CopyTransform reads.
    spSource->Update(0.0f);

    NiPointer<FreeCamera> spCamera = FreeCamera::Create(1.0f, 1.0f, 1.0f, 2.0f, false);
    // These earlier angles are replaced by the copy, not kept.
    spCamera->Rotate(2.0f, 2.0f, 2.0f);
    spCamera->CopyTransform(spSource);
    EXPECT_EQ(spCamera->GetTranslate(), NiPoint3(3.0f, 4.0f, 5.0f));
    const NiMatrix3& kM = spSource->GetWorldRotate();
    // Each angle is minus the arcsine of one entry of a unit row vector times the world matrix: Z
    // gives x, X gives y and Y gives z.
    EXPECT_FLOAT_EQ(spCamera->GetAngles().x, -std::asin((NiPoint3::UNIT_Z * kM).y));
    EXPECT_FLOAT_EQ(spCamera->GetAngles().y, -std::asin((NiPoint3::UNIT_X * kM).z));
    EXPECT_FLOAT_EQ(spCamera->GetAngles().z, -std::asin((NiPoint3::UNIT_Y * kM).x));
    // A null source leaves the translation as it was.
    spCamera->CopyTransform(nullptr);
    EXPECT_EQ(spCamera->GetTranslate(), NiPoint3(3.0f, 4.0f, 5.0f));
}

TEST_F(FreeCameraTest, ClonesCompareAndStreamWithTheirAngles)
{
    NiPointer<FreeCamera> spCamera = FreeCamera::Create(2.0f, 1.5f, 0.5f, 80.0f, false);
    spCamera->Rotate(0.1f, 0.2f, 0.3f);
    spCamera->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));

    NiCloningProcess kCloning;
    // The clone copies both angles and frustum, so IsEqual holds.
    NiObjectPtr spClone = spCamera->Clone(kCloning);
    FreeCamera* pkClone = NiDynamicCast(FreeCamera, spClone);
    ASSERT_NE(pkClone, nullptr);
    EXPECT_EQ(pkClone->GetAngles(), spCamera->GetAngles());
    EXPECT_EQ(pkClone->GetViewFrustum(), spCamera->GetViewFrustum());
    EXPECT_TRUE(pkClone->IsEqual(spCamera));
    pkClone->Rotate(0.0f, 0.0f, 0.1f);
    EXPECT_FALSE(pkClone->IsEqual(spCamera)) << "the third angle is compared too";
    NiCameraPtr spPlain = new NiCamera;
    // A plain NiCamera is not equal to the FreeCamera.
    EXPECT_FALSE(spCamera->IsEqual(spPlain));

    // The loader is registered only for this test and removed at its end.
    NiStream::RegisterLoader("FreeCamera", &FreeCamera::CreateObject);
    NiStream kSave;
    kSave.InsertObject(spCamera);
    const std::string kBytes = SaveToBytes(kSave);
    ASSERT_FALSE(kBytes.empty());
    // The record ends with the version word and the three angles.
    std::string kTail(2, '\0');
    // Each angle is appended as its four IEEE bytes, least significant first.
    for (float fAngle : {0.1f, 0.2f, 0.3f})
    {
        std::uint32_t uiBits;
        std::memcpy(&uiBits, &fAngle, 4);
        for (int i = 0; i < 4; ++i)
            kTail += static_cast<char>((uiBits >> (8 * i)) & 0xFF);
    }
    EXPECT_NE(kBytes.find(kTail), std::string::npos);

    NiStream kLoad;
    ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    FreeCamera* pkLoaded = NiDynamicCast(FreeCamera, kLoad.GetObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsEqual(spCamera));
    // After loading, the rotation matches the saved camera's exactly.
    EXPECT_EQ(pkLoaded->GetRotate(), spCamera->GetRotate());
    NiStream::UnregisterLoader("FreeCamera");
}

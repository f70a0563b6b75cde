/*
 * Google tests for FollowObjectController that capture log output. Each test builds a parent node
 * holding the target and a separate follow object, attaches a controller through the fixture's
 * flag helper, and then drives Update, cloning or streaming before checking the target's local
 * transform, its flags and the log. SetUp registers the stream loader before any test loads.
 * TearDown drops the three objects and then asserts that the live controller count is back to
 * zero, so every controller a test holds must be released by the end of its body. World transforms
 * are set directly, so most tests can call the controller's Update without updating the scene.
 */
#include "FollowObjectController.h"
#include "support/CapturingLogger.h"
#include "support/StreamBytes.h"

#include <NiCloningProcess.h>
#include <NiMath.h>
#include <NiNode.h>
#include <NiStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Compares each component within 1e-5, because results that pass through rotations or matrix
// products are too inexact for float equality.
void ExpectNear(const NiPoint3& kActual, const NiPoint3& kExpected)
{
    EXPECT_NEAR(kActual.x, kExpected.x, 1e-5f);
    EXPECT_NEAR(kActual.y, kExpected.y, 1e-5f);
    EXPECT_NEAR(kActual.z, kExpected.z, 1e-5f);
}

// Builds a rotation from three Euler angles applied in X, Y, Z order, so the tests need no
// hand-written matrices.
NiMatrix3 Rotation(float fX, float fY, float fZ)
{
    NiMatrix3 kRotation;
    kRotation.FromEulerAnglesXYZ(fX, fY, fZ);
    return kRotation;
}

// A target under a parent, and a follow object elsewhere; world data set directly, as an update of the
// follow object's own hierarchy would leave them.
class FollowObjectControllerTest : public CapturingLoggerTest
{
protected:
    // The target is the parent's only child, so the target's parent frame is m_spParent, while the
    // follow object has no parent at all.
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        NiStream::RegisterLoader("FollowObjectController", &FollowObjectController::CreateObject);
        m_spParent = new NiNode;
        m_spTarget = new NiAVObject;
        m_spFollow = new NiAVObject;
        m_spParent->AttachChild(m_spTarget);
    }
    void TearDown() override
    {
        // Releasing the parent before the target drops the last references to the target, which
        // releases its controllers; only after that can the count check below see zero.
        m_spParent = nullptr;
        m_spTarget = nullptr;
        m_spFollow = nullptr;
        NiStream::UnregisterLoader("FollowObjectController");
        EXPECT_EQ(FollowObjectController::GetObjectCount(), 0u);
        CapturingLoggerTest::TearDown();
    }

    // Unpacks a flag word into the factory's five booleans. Bits 1, 2 and 4 go in value order,
    // then bit 16 is passed before bit 8. Bit 2 alone moves only the translation, 1|2|4 together
    // also set rotation and scale, 8 turns on app-culled copying and 16 turns on bounds.
    FollowObjectController* Attach(unsigned int uiFlags, const NiPoint3& kOffset,
                                   const NiPoint3& kWeight = NiPoint3(1.0f, 1.0f, 1.0f))
    {
        return FollowObjectController::AttachFollowController(
            m_spTarget, m_spFollow, kOffset, (uiFlags & 1) != 0, (uiFlags & 2) != 0, (uiFlags & 4) != 0,
            (uiFlags & 16) != 0, (uiFlags & 8) != 0, kWeight);
    }

    NiNodePtr m_spParent;
    NiAVObjectPtr m_spTarget;
    NiAVObjectPtr m_spFollow;
};
} // namespace

TEST_F(FollowObjectControllerTest, PositionIsTheWeightedFollowPositionInTheParentFramePlusTheOffset)
{
    m_spParent->SetWorldTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
    m_spFollow->SetWorldTranslate(NiPoint3(15.0f, 7.0f, 3.0f));
    m_spFollow->SetWorldBound(NiBound(NiPoint3(20.0f, 1.0f, -1.0f), 2.0f));
    // Weight (1,0,1) drops the Y difference, and the offset (0,0,1) is added after weighting.
    FollowObjectController* pkController = Attach(2, NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 1.0f));
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(m_spTarget->GetControllers(), pkController);
    // The stored flag word keeps the helper's bit values, as the loaded value 13 in the streaming
    // test also shows.
    EXPECT_EQ(pkController->GetFollowFlags(), 2u);

    // Follow minus parent is (15,7,3)-(10,0,0)=(5,7,3), which weights to (5,0,3); adding the
    // offset gives (5,0,4). No rotation or scale bit is set, so those stay at identity and 1.
    pkController->Update(0.0f);
    EXPECT_EQ(m_spTarget->GetTranslate(), NiPoint3(5.0f, 0.0f, 4.0f));
    EXPECT_TRUE(m_spTarget->GetRotate().IsIdentity());
    EXPECT_EQ(m_spTarget->GetScale(), 1.0f);

    // With bounds on, the bound centre (20,1,-1) replaces the follow translation: (10,1,-1)
    // weights to (10,0,-1), and adding (0,0,1) gives (10,0,0).
    pkController->SetUseBounds(true);
    pkController->Update(0.0f);
    EXPECT_EQ(m_spTarget->GetTranslate(), NiPoint3(10.0f, 0.0f, 0.0f));
}

TEST_F(FollowObjectControllerTest, RotationPositionAndScaleMatchAnIndependentComputation)
{
    const NiMatrix3 kParentRotation = Rotation(0.3f, -0.2f, 1.1f);
    const NiMatrix3 kFollowRotation = Rotation(-0.7f, 0.4f, 0.25f);
    // These are local values, but the parent has no parent of its own, so the update below turns
    // them into its world transform.
    m_spParent->SetRotate(kParentRotation);
    m_spParent->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    m_spParent->SetScale(4.0f);
    m_spFollow->SetWorldRotate(kFollowRotation);
    m_spFollow->SetWorldTranslate(NiPoint3(-5.0f, 6.0f, 9.0f));
    m_spFollow->SetWorldScale(2.0f);
    const NiPoint3 kOffset(0.5f, -1.0f, 2.0f);
    const NiPoint3 kWeight(2.0f, 0.5f, 1.0f);
    // The controller is attached before the update, so it runs as part of the parent's update of
    // its child rather than through a direct Update call.
    FollowObjectController* pkController = Attach(1 | 2 | 4, kOffset, kWeight);
    ASSERT_NE(pkController, nullptr);
    // Updating the parent sets its world transform, runs the target's controller and then carries
    // the target's new local transform into its world transform.
    m_spParent->Update(0.0f, true);

    // R = follow x inverse(parent), written out with the transpose (a rotation's inverse).
    NiMatrix3 kInverse = kParentRotation.Transpose();
    NiMatrix3 kExpected;
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        for (int iCol = 0; iCol < 3; ++iCol)
        {
            float fSum = 0.0f;
            for (int k = 0; k < 3; ++k)
                fSum += kFollowRotation.GetEntry(iRow, k) * kInverse.GetEntry(k, iCol);
            kExpected.SetEntry(iRow, iCol, fSum);
        }
    }
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        for (int iCol = 0; iCol < 3; ++iCol)
            EXPECT_NEAR(m_spTarget->GetRotate().GetEntry(iRow, iCol), kExpected.GetEntry(iRow, iCol), 1e-5f);
    }
    // The offset is turned by the same relative rotation before it is added.
    NiPoint3 kRotatedOffset;
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        kRotatedOffset[iRow] = kExpected.GetEntry(iRow, 0) * kOffset.x +
                               kExpected.GetEntry(iRow, 1) * kOffset.y +
                               kExpected.GetEntry(iRow, 2) * kOffset.z;
    }
    // The difference (-5,6,9)-(1,2,3)=(-6,4,6) enters without rotation or division by the parent
    // scale; it is only weighted per axis by (2,0.5,1), giving (-12,2,6).
    ExpectNear(m_spTarget->GetTranslate(), kRotatedOffset + NiPoint3(-6.0f * 2.0f, 4.0f * 0.5f, 6.0f * 1.0f));
    // The local scale is follow scale over parent scale: 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(m_spTarget->GetScale(), 0.5f);
    // The engine's update carried the new local values into the world.
    EXPECT_FLOAT_EQ(m_spTarget->GetWorldScale(), 2.0f);
}

TEST_F(FollowObjectControllerTest, CopiesTheAppCulledFlagAndDoesNothingWithoutAFollowObject)
{
    m_spTarget->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    // Bit 8 turns on copying the app-culled flag, bits 2 and 4 come along with it, and the offset
    // is zero.
    FollowObjectController* pkController = Attach(8 | 2 | 4, NiPoint3::ZERO);
    ASSERT_NE(pkController, nullptr);
    EXPECT_TRUE(pkController->GetUseAppCulled());
    m_spFollow->SetAppCulled(true);
    // The culled flag is copied in both directions, to true and back to false, not only set.
    pkController->Update(0.0f);
    EXPECT_TRUE(m_spTarget->GetAppCulled());
    m_spFollow->SetAppCulled(false);
    pkController->Update(0.0f);
    EXPECT_FALSE(m_spTarget->GetAppCulled());

    m_spTarget->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    m_spTarget->SetAppCulled(true);
    // With no follow object, Update changes nothing: the preset translation (1,2,3), the culled
    // flag and the scale all survive, even though the translation and culling bits are set.
    pkController->SetFollowObject(nullptr);
    pkController->Update(0.0f);
    EXPECT_EQ(m_spTarget->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(m_spTarget->GetAppCulled());
    EXPECT_EQ(m_spTarget->GetScale(), 1.0f);
}

TEST_F(FollowObjectControllerTest, AttachAndRemoveCheckTheirArgumentsAndTakeTheFirstController)
{
    NiPoint3 kWeight(1.0f, 1.0f, 1.0f);
    // The messages call the first pointer argument pkObject and the second pkTarget, so the target
    // node is reported as pkObject and the follow object as pkTarget.
    EXPECT_EQ(FollowObjectController::AttachFollowController(nullptr, m_spFollow, NiPoint3::ZERO, true, true,
                                                             true, false, false, kWeight),
              nullptr);
    EXPECT_EQ(FollowObjectController::AttachFollowController(m_spTarget, nullptr, NiPoint3::ZERO, true, true,
                                                             true, false, false, kWeight),
              nullptr);
    EXPECT_FALSE(FollowObjectController::RemoveFollowController(nullptr));
    // Each refused call logs one error with id 0 and level 0, in call order.
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{
                                Error(0, 0, "AttachFollowController: Invalid parameter pkObject\n"),
                                Error(0, 0, "AttachFollowController: Invalid parameter pkTarget\n"),
                                Error(0, 0, "RemoveFollowController: Invalid parameter pkObject\n"),
                            }));
    GetLogger().Clear();

    // A target with no controller returns false and logs nothing, as the empty log checked below
    // confirms.
    EXPECT_FALSE(FollowObjectController::RemoveFollowController(m_spTarget));
    // Both controllers are held in NiPointer so they outlive their removal from the target.
    NiPointer<FollowObjectController> spFirst = Attach(2, NiPoint3::ZERO);
    NiPointer<FollowObjectController> spSecond = Attach(1, NiPoint3::ZERO);
    EXPECT_EQ(spFirst->GetFollowObject(), m_spFollow);
    EXPECT_EQ(FollowObjectController::GetObjectCount(), 2u);
    // One call removes only spFirst and clears its target, leaving spSecond as the only entry in
    // the target's list.
    EXPECT_TRUE(FollowObjectController::RemoveFollowController(m_spTarget));
    EXPECT_EQ(spFirst->GetTarget(), nullptr);
    EXPECT_EQ(m_spTarget->GetControllers(), spSecond);
    EXPECT_EQ(spSecond->GetNext(), nullptr);
    EXPECT_TRUE(GetEntries().empty());

    // The last controller to go says so.
    spFirst = nullptr;
    spSecond = nullptr;
    // Dropping both holders and the target's list destroys the last two controllers; the info
    // message at level 3 appears once the count reaches zero.
    m_spTarget->RemoveAllControllers();
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Info(0, 3, "\n--> All FollowObjectController deleted\n\n")});
}

TEST_F(FollowObjectControllerTest, ClonesFollowTheCloneOfTheirFollowObjectWhenItWasClonedToo)
{
    // The root holds the parent at index 0 and the follow object at index 1, so one clone of the
    // root copies both.
    NiNodePtr spRoot = new NiNode;
    spRoot->AttachChild(m_spParent);
    spRoot->AttachChild(m_spFollow);
    FollowObjectController* pkController =
        Attach(2 | 16, NiPoint3(1.0f, 2.0f, 3.0f), NiPoint3(0.0f, 1.0f, 2.0f));
    ASSERT_NE(pkController, nullptr);

    // One cloning process covers the root's whole subtree, so the follow object is cloned along
    // with the target.
    NiCloningProcess kInside;
    NiNodePtr spCopy = NiDynamicCast(NiNode, spRoot->Clone(kInside));
    ASSERT_NE(spCopy, nullptr);
    NiAVObject* pkTargetCopy = NiDynamicCast(NiNode, spCopy->GetAt(0))->GetAt(0);
    FollowObjectController* pkCopy = NiDynamicCast(FollowObjectController, pkTargetCopy->GetControllers());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_NE(pkCopy, pkController);
    // The copy's follow link points at the cloned follow object at index 1, not the original.
    EXPECT_EQ(pkCopy->GetFollowObject(), spCopy->GetAt(1));
    EXPECT_EQ(pkCopy->GetOffset(), NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(pkCopy->GetTranslateWeight(), NiPoint3(0.0f, 1.0f, 2.0f));
    EXPECT_TRUE(pkCopy->GetUseBounds());
    // IsEqual holds even though the two controllers follow different objects.
    EXPECT_TRUE(pkCopy->IsEqual(pkController));
    // Two controllers are now alive: the original and its copy.
    EXPECT_EQ(FollowObjectController::GetObjectCount(), 2u);

    // Cloned without its follow object, the copy follows the same object.
    NiCloningProcess kAlone;
    // Only the parent subtree is cloned, so the follow object is not cloned and the copy keeps
    // following the original one.
    NiObjectPtr spAlone = m_spParent->Clone(kAlone);
    NiAVObject* pkAloneTarget = NiDynamicCast(NiNode, spAlone)->GetAt(0);
    EXPECT_EQ(NiDynamicCast(FollowObjectController, pkAloneTarget->GetControllers())->GetFollowObject(),
              m_spFollow);
}

TEST_F(FollowObjectControllerTest, StreamsFlagsOffsetAndTheFollowLinkAfterTheBase)
{
    NiNodePtr spRoot = new NiNode;
    spRoot->AttachChild(m_spParent);
    spRoot->AttachChild(m_spFollow);
    // Flags 1|4|8 make 13. Weight (3,3,3) is set so the load can show that the weight is not
    // stored.
    FollowObjectController* pkController =
        Attach(1 | 4 | 8, NiPoint3(0.5f, -2.0f, 8.0f), NiPoint3(3.0f, 3.0f, 3.0f));
    ASSERT_NE(pkController, nullptr);
    // A non-default phase lets the round trip check that the phase is restored.
    pkController->SetPhase(0.25f);

    NiStream kSave;
    kSave.InsertObject(spRoot);
    std::string kBytes = SaveToBytes(kSave);
    // The controller's own record ends with version, flags, offset and the follow object's link id.
    NiStream kAlone;
    // Saving the controller on its own keeps its record short; the search below only needs the
    // tail bytes to appear in order somewhere in the output.
    kAlone.InsertObject(pkController);
    std::string kAloneBytes = SaveToBytes(kAlone);
    const char acTail[] = {0, 0, 13, 0, 0, 0, 0, 0x3F, 0, 0, 0, static_cast<char>(0xC0), 0, 0, 0, 0x41};
    EXPECT_NE(kAloneBytes.find(std::string(acTail, sizeof(acTail))), std::string::npos);

    NiStream kLoad;
    // The load rebuilds the whole tree from the root's save.
    ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    NiNode* pkRoot = NiDynamicCast(NiNode, kLoad.GetObjectAt(0));
    ASSERT_NE(pkRoot, nullptr);
    EXPECT_TRUE(pkRoot->IsEqual(spRoot));
    NiAVObject* pkTarget = NiDynamicCast(NiNode, pkRoot->GetAt(0))->GetAt(0);
    FollowObjectController* pkLoaded = NiDynamicCast(FollowObjectController, pkTarget->GetControllers());
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsEqual(pkController));
    // The follow link resolves to the loaded object at index 1, and the target link to the loaded
    // target node.
    EXPECT_EQ(pkLoaded->GetFollowObject(), pkRoot->GetAt(1));
    EXPECT_EQ(pkLoaded->GetTarget(), pkTarget);
    EXPECT_EQ(pkLoaded->GetFollowFlags(), 13u);
    EXPECT_EQ(pkLoaded->GetOffset(), NiPoint3(0.5f, -2.0f, 8.0f));
    // The weight comes back as (1,1,1), not the saved (3,3,3).
    EXPECT_EQ(pkLoaded->GetTranslateWeight(), NiPoint3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(pkLoaded->GetPhase(), 0.25f);

    // Offset and flags take part in the comparison; weight and follow object do not.
    pkLoaded->SetTranslateWeight(NiPoint3::ZERO);
    pkLoaded->SetFollowObject(nullptr);
    EXPECT_TRUE(pkLoaded->IsEqual(pkController));
    pkLoaded->SetUseBounds(true);
    EXPECT_FALSE(pkLoaded->IsEqual(pkController));
    // Comparing with an object of another class gives false.
    EXPECT_FALSE(pkController->IsEqual(m_spFollow));
}

TEST_F(FollowObjectControllerTest, AFollowLinkOfTheWrongClassLoadsAsNull)
{
    NiNodePtr spRoot = new NiNode;
    spRoot->AttachChild(m_spParent);
    // A plain NiObjectNET is saved as a second top-level object so the follow link can be aimed at
    // an object of the wrong class.
    NiPointer<NiObjectNET> spPlain = new NiObjectNET;
    FollowObjectController* pkController = Attach(2, NiPoint3::ZERO);
    ASSERT_NE(pkController, nullptr);
    // With no follow object the link is written as the null id, the four 0xFF bytes asserted
    // below.
    pkController->SetFollowObject(nullptr);
    NiStream kSave;
    kSave.InsertObject(spRoot);
    kSave.InsertObject(spPlain);
    std::string kBytes = SaveToBytes(kSave);
    // The follow link id is the last four bytes of the controller's record: point it at the plain object.
    std::size_t uiAt = kBytes.find("FollowObjectController");
    ASSERT_NE(uiAt, std::string::npos);
    // 22 is the length of the class name, so the four bytes right after the name are read as the
    // record size.
    std::size_t uiSizeAt = uiAt + 22;
    std::uint32_t uiSize = 0;
    // A little-endian read: the bytes 10 00 00 00 give 16.
    for (int i = 3; i >= 0; --i)
        uiSize = (uiSize << 8) | static_cast<unsigned char>(kBytes[uiSizeAt + i]);
    // The size counts the bytes after the size field, so the record ends at uiSizeAt + 4 + uiSize
    // and the link is its last four bytes.
    std::size_t uiLinkAt = uiSizeAt + 4 + uiSize - 4;
    ASSERT_EQ(kBytes.substr(uiLinkAt, 4), std::string(4, '\xFF'));
    // An unpatched load confirms the offsets: it yields two top-level objects, the root and the
    // plain object.
    NiStream kProbe;
    ASSERT_TRUE(kProbe.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    ASSERT_EQ(kProbe.GetObjectCount(), 2u);

    // Object ids in save order: root, parent, target, controller, plain object.
    kBytes[uiLinkAt] = 4;
    // The other three bytes complete the little-endian id 4.
    kBytes[uiLinkAt + 1] = kBytes[uiLinkAt + 2] = kBytes[uiLinkAt + 3] = 0;
    NiStream kLoad;
    ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    // The link now resolves to the plain object, whose class does not fit a follow object, and the
    // controller is left with a null follow object.
    ASSERT_TRUE(kLoad.GetObjectAt(1)->IsExactKindOf(&NiObjectNET::m_RTTI));
    NiAVObject* pkTarget =
        NiDynamicCast(NiNode, NiDynamicCast(NiNode, kLoad.GetObjectAt(0))->GetAt(0))->GetAt(0);
    FollowObjectController* pkLoaded = NiDynamicCast(FollowObjectController, pkTarget->GetControllers());
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_EQ(pkLoaded->GetFollowObject(), nullptr);

    // A link beyond the stream's objects fails the whole load.
    kBytes[uiLinkAt] = 5;
    NiStream kBad;
    EXPECT_FALSE(kBad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    EXPECT_EQ(kBad.GetObjectCount(), 0u);
}

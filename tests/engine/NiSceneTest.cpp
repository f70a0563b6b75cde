/*
 * Tests the scene graph: child slots and parent links, world transforms and bounds from Update,
 * time controllers and their scaled time, and dynamic effects with their affected and excluded
 * nodes. It also covers cloning a subtree and saving and loading scenes, including hand-built
 * streams with bad child links. CountingController records each update time, clones and streams
 * one extra value, and counts live instances. The fixture registers its loader by class name
 * before each test and checks afterwards that every controller was released. StreamOf and
 * NodeRecord assemble stream bytes by hand, first checked against what a plain node saves.
 */
#include "NiCamera.h"
#include "NiCloningProcess.h"
#include "NiDynamicEffect.h"
#include "NiMath.h"
#include "NiNode.h"
#include "NiRoom.h"
#include "NiRoomGroup.h"
#include "NiStream.h"
#include "NiTimeController.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Records the times it is updated at; streams one extra value.
class CountingController : public NiTimeController
{
    NiDeclareRTTI(CountingController);

public:
    // The live count rises here and falls in the destructor, so TearDown can spot a controller
    // that was never released.
    CountingController() { ++ms_iLive; }
    // Registered with the stream under the class name, so a load can create this class from its
    // saved name.
    static NiObject* CreateObject() { return new CountingController; }

    void Update(float fTime) override { m_kTimes.push_back(fTime); }
    NiObject* CreateClone(NiCloningProcess& kCloning) override
    {
        CountingController* pkClone = new CountingController;
        // Base members are copied first, then the extra value, which the clone test checks as 7.
        CopyMembers(pkClone, kCloning);
        pkClone->m_iValue = m_iValue;
        return pkClone;
    }
    void LoadBinary(NiStream& kStream) override
    {
        // The base fields are read first, then the value, in the same order SaveBinary writes
        // them; changing the order on one side only would misread the stream.
        NiTimeController::LoadBinary(kStream);
        NiStreamLoadBinary(kStream, m_iValue);
    }
    void SaveBinary(NiStream& kStream) override
    {
        NiTimeController::SaveBinary(kStream);
        NiStreamSaveBinary(kStream, m_iValue);
    }
    bool IsEqual(NiObject* pkObject) override
    {
        // The && runs the base comparison before the cast.
        return NiTimeController::IsEqual(pkObject) &&
               static_cast<CountingController*>(pkObject)->m_iValue == m_iValue;
    }

    std::int32_t m_iValue = 0;
    std::vector<float> m_kTimes;
    static int ms_iLive;

protected:
    // With a protected destructor, outside code cannot delete a controller directly; it ends when
    // its reference count does.
    ~CountingController() override { --ms_iLive; }
};

NiImplementRTTI(CountingController, NiTimeController);
int CountingController::ms_iLive = 0;

NiNodePtr MakeNode(const char* pcName)
{
    NiNodePtr spNode = new NiNode;
    spNode->SetName(pcName);
    return spNode;
}

NiAVObjectPtr MakeLeaf(const char* pcName, float fRadius = 0.0f)
{
    NiAVObjectPtr spLeaf = new NiAVObject;
    spLeaf->SetName(pcName);
    // Radius defaults to 0, so a leaf is a point unless a radius is given.
    spLeaf->SetModelBound(NiBound(NiPoint3::ZERO, fRadius));
    return spLeaf;
}

class NiSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loader is added for each test and removed afterwards, so no test relies on another's
        // registration.
        NiStream::RegisterLoader("CountingController", &CountingController::CreateObject);
        // Reset so one test's leak is not blamed on the next.
        CountingController::ms_iLive = 0;
    }
    void TearDown() override
    {
        NiStream::UnregisterLoader("CountingController");
        // TearDown runs after the test body's smart pointers are gone, so any count above 0 is a
        // controller still held.
        EXPECT_EQ(CountingController::ms_iLive, 0) << "controllers leaked";
    }
};
} // namespace

TEST_F(NiSceneTest, ChildSlotsHoldOneParentAndNeverALoop)
{
    NiNodePtr spRoot = MakeNode("root");
    NiNodePtr spA = MakeNode("a");
    NiAVObjectPtr spLeaf = MakeLeaf("leaf");
    spRoot->AttachChild(spA);
    // Placing a child at slot 3 grows the array to 4 with slots 1 and 2 empty; the child count
    // only counts filled slots.
    spRoot->SetAt(3, spLeaf);
    EXPECT_EQ(spRoot->GetArrayCount(), 4u);
    EXPECT_EQ(spRoot->GetChildCount(), 2u);
    EXPECT_EQ(spRoot->GetAt(1), nullptr);
    EXPECT_EQ(spLeaf->GetParent(), spRoot);

    // Attaching elsewhere takes the child from its old parent; first-available fills the first gap.
    spA->AttachChild(spLeaf);
    EXPECT_EQ(spRoot->GetAt(3), nullptr);
    // Slots 1 to 3 are now empty, and the array shrinks to 1, ending at the last filled slot.
    EXPECT_EQ(spRoot->GetArrayCount(), 1u);
    // true asks for the first empty slot, which is 1.
    spRoot->AttachChild(spLeaf, true);
    EXPECT_EQ(spRoot->GetAt(1), spLeaf);
    EXPECT_EQ(spA->GetChildCount(), 0u);

    // SetAt hands back the former occupant, which loses its parent.
    NiAVObjectPtr spOther = MakeLeaf("other");
    NiAVObjectPtr spFormer = spRoot->SetAt(1, spOther);
    EXPECT_EQ(spFormer, spLeaf);
    EXPECT_EQ(spLeaf->GetParent(), nullptr);
    // Putting the same child back in its own slot returns it and keeps its parent.
    EXPECT_EQ(spRoot->SetAt(1, spOther), spOther);
    EXPECT_EQ(spOther->GetParent(), spRoot);

    // A node cannot become its own descendant.
    spA->AttachChild(spRoot);
    // spA is a child of spRoot, so attaching the root under spA is refused and nothing changes.
    EXPECT_EQ(spA->GetChildCount(), 0u);
    EXPECT_EQ(spA->SetAt(0, spA), nullptr);
    EXPECT_EQ(spRoot->GetParent(), nullptr);

    EXPECT_EQ(spRoot->DetachChild(spOther), spOther);
    // An object that is no longer a child is not found, and null is returned.
    EXPECT_EQ(spRoot->DetachChild(spOther), nullptr);
    spRoot->SetAt(5, spOther);
    // Compacting moves filled slots to the front in their order, dropping the gaps.
    spRoot->CompactChildArray();
    EXPECT_EQ(spRoot->GetAt(0), spA);
    EXPECT_EQ(spRoot->GetAt(1), spOther);
    EXPECT_EQ(spRoot->GetArrayCount(), 2u);
}

TEST_F(NiSceneTest, UpdateComposesWorldTransformsAndMergesBounds)
{
    NiNodePtr spRoot = MakeNode("root");
    NiNodePtr spArm = MakeNode("arm");
    NiAVObjectPtr spHand = MakeLeaf("hand", 1.0f);
    NiAVObjectPtr spFoot = MakeLeaf("foot", 1.0f);
    spRoot->AttachChild(spArm);
    spRoot->AttachChild(spFoot);
    spArm->AttachChild(spHand);

    spRoot->SetTranslate(10.0f, 0.0f, 0.0f);
    spRoot->SetScale(2.0f);
    NiMatrix3 kTurn;
    kTurn.MakeZRotation(NI_HALF_PI);
    spArm->SetRotate(kTurn);
    spArm->SetTranslate(1.0f, 0.0f, 0.0f);
    spHand->SetTranslate(0.0f, 1.0f, 0.0f);
    spFoot->SetTranslate(0.0f, -3.0f, 0.0f);
    // Updating the root computes world transforms down the tree, then merges bounds back up.
    spRoot->Update(0.0f);

    NiPoint3 kExpected = spRoot->GetWorldTransform() * (spArm->GetLocalTransform() * spHand->GetTranslate());
    EXPECT_FLOAT_EQ(spHand->GetWorldTranslate().x, kExpected.x);
    EXPECT_FLOAT_EQ(spHand->GetWorldTranslate().y, kExpected.y);
    // Neither arm nor hand is scaled, so the hand inherits the root's scale of 2.
    EXPECT_FLOAT_EQ(spHand->GetWorldScale(), 2.0f);
    // The leaf's model radius 1 times world scale 2.
    EXPECT_FLOAT_EQ(spHand->GetWorldBound().GetRadius(), 2.0f);
    // The arm's only bounded child is the hand, so its bound is the hand's.
    EXPECT_EQ(spArm->GetWorldBound(), spHand->GetWorldBound());
    // The root's sphere holds both leaves' spheres.
    const NiBound& kRoot = spRoot->GetWorldBound();
    for (NiAVObject* pkLeaf : {spHand.Get(), spFoot.Get()})
    {
        float fReach = (pkLeaf->GetWorldBound().GetCenter() - kRoot.GetCenter()).Length() +
                       pkLeaf->GetWorldBound().GetRadius();
        EXPECT_LE(fReach, kRoot.GetRadius() * 1.0001f);
    }

    // Updating a leaf alone refreshes its ancestors' bounds.
    spFoot->SetTranslate(0.0f, -30.0f, 0.0f);
    // Local -30 under root scale 2 puts the foot 60 below the root, so the root's radius must now
    // exceed 30.
    spFoot->Update(0.0f);
    EXPECT_GT(spRoot->GetWorldBound().GetRadius(), 30.0f);
    // A node without bounded children sits at its position with radius 0.
    NiNodePtr spEmpty = MakeNode("empty");
    spEmpty->SetTranslate(1.0f, 2.0f, 3.0f);
    spEmpty->Update(0.0f);
    EXPECT_EQ(spEmpty->GetWorldBound(), NiBound(NiPoint3(1.0f, 2.0f, 3.0f), 0.0f));
}

TEST_F(NiSceneTest, ControllersFollowTheirTargetAndRunOnUpdate)
{
    NiNodePtr spNode = MakeNode("node");
    NiPointer<CountingController> spFirst = new CountingController;
    NiPointer<CountingController> spSecond = new CountingController;
    spFirst->SetTarget(spNode);
    spSecond->SetTarget(spNode);
    // Each SetTarget appends to the target's controller list, so the first stays at the head.
    EXPECT_EQ(spNode->GetControllers(), spFirst);
    EXPECT_EQ(spFirst->GetNext(), spSecond);
    EXPECT_EQ(spNode->GetController(&CountingController::m_RTTI), spFirst);
    // GetController matches by type record, and no controller is a node.
    EXPECT_EQ(spNode->GetController(&NiNode::m_RTTI), nullptr);

    spNode->Update(1.5f);
    spSecond->Stop();
    spNode->Update(2.5f);
    // With false as the second argument no controller runs, so 3.5 is recorded by neither.
    spNode->Update(3.5f, false);
    EXPECT_EQ(spFirst->m_kTimes, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_EQ(spSecond->m_kTimes, (std::vector<float>{1.5f}));

    // Moving to another target leaves the old list.
    NiNodePtr spOther = MakeNode("other");
    spFirst->SetTarget(spOther);
    EXPECT_EQ(spNode->GetControllers(), spSecond);
    EXPECT_EQ(spOther->GetControllers(), spFirst);
    spNode->RemoveController(spSecond);
    EXPECT_EQ(spNode->GetControllers(), nullptr);
    // RemoveController also clears the controller's target.
    EXPECT_EQ(spSecond->GetTarget(), nullptr);

    // A controller outliving its target forgets it.
    spOther = nullptr;
    // Destroying the node clears the target its controller held.
    EXPECT_EQ(spFirst->GetTarget(), nullptr);
}

TEST_F(NiSceneTest, ScaledTimeLoopsReversesOrClampsIntoTheKeyRange)
{
    struct Case
    {
        NiTimeController::CycleType eCycle;
        float fTime;
        float fScaled;
    };
    // Keys [1, 3], frequency 2, phase 0.5: scaled = 2t + 0.5 before cycling.
    const Case akCases[] = {
        {NiTimeController::CLAMP, 0.0f, 1.0f},   {NiTimeController::CLAMP, 1.0f, 2.5f},
        {NiTimeController::CLAMP, 5.0f, 3.0f},   {NiTimeController::LOOP, 1.5f, 1.5f},
        {NiTimeController::LOOP, -0.5f, 1.5f},   {NiTimeController::REVERSE, 1.5f, 2.5f},
        {NiTimeController::REVERSE, 2.5f, 1.5f}, {NiTimeController::REVERSE, 1.0f, 2.5f},
    };
    // Worked cases: CLAMP turns 0.5 into 1 and 10.5 into 3. LOOP wraps by the span of 2, so 3.5
    // and -0.5 both land on 1.5. REVERSE runs forward then back over a cycle of 4, so 3.5 becomes
    // 3 - 0.5 = 2.5, and 5.5 sits 0.5 into a new forward pass, giving 1.5.
    for (const Case& kCase : akCases)
    {
        NiPointer<CountingController> spController = new CountingController;
        spController->SetBeginKeyTime(1.0f);
        spController->SetEndKeyTime(3.0f);
        spController->SetFrequency(2.0f);
        spController->SetPhase(0.5f);
        spController->SetCycleType(kCase.eCycle);
        EXPECT_FLOAT_EQ(spController->ComputeScaledTime(kCase.fTime), kCase.fScaled)
            << kCase.eCycle << " at " << kCase.fTime;
        // The raw time, not the scaled one, is kept as the last time.
        EXPECT_EQ(spController->GetLastTime(), kCase.fTime);
    }

    // App-init time counts from the start; started at -infinity it starts at its first update.
    NiPointer<CountingController> spInit = new CountingController;
    spInit->SetEndKeyTime(100.0f);
    spInit->SetAnimType(NiTimeController::APP_INIT);
    spInit->Start(-NI_INFINITY);
    // Scaled time here equals the time since start, and started at -infinity the first update is
    // the start: 12 - 10 = 2.
    EXPECT_FLOAT_EQ(spInit->ComputeScaledTime(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(spInit->ComputeScaledTime(12.0f), 2.0f);
    spInit->Start(11.0f);
    // A real start time replaces the first-update rule: 12 - 11 = 1.
    EXPECT_FLOAT_EQ(spInit->ComputeScaledTime(12.0f), 1.0f);
    EXPECT_TRUE(spInit->GetActive());
    spInit->Stop();
    EXPECT_FALSE(spInit->GetActive());
}

TEST_F(NiSceneTest, EffectsReachTheSubtreesOfTheirNodes)
{
    NiNodePtr spRoot = MakeNode("root");
    NiNodePtr spLit = MakeNode("lit");
    NiNodePtr spDark = MakeNode("dark");
    NiAVObjectPtr spLeaf = MakeLeaf("leaf");
    NiAVObjectPtr spHidden = MakeLeaf("hidden");
    NiDynamicEffectPtr spLight = new NiDynamicEffect;
    spRoot->AttachChild(spLit);
    spLit->AttachChild(spLeaf);
    spLit->AttachChild(spDark);
    spDark->AttachChild(spHidden);
    spRoot->AttachChild(spLight);

    spLit->AttachEffect(spLight);
    spLight->AttachUnaffectedNode(spDark);
    // Effects are gathered from the effect's node downwards; the excluded subtree under dark and
    // the root above lit get none.
    spRoot->UpdateEffects();
    EXPECT_EQ(spLight->GetAffectedNodeList().GetHead(), spLit);
    EXPECT_EQ(spLeaf->GetEffectList().GetSize(), 1u);
    EXPECT_EQ(spHidden->GetEffectList().GetSize(), 0u);
    EXPECT_EQ(spRoot->GetEffectList().GetSize(), 0u);

    spLight->DetachAffectedNode(spLit);
    // Detaching removes the link on both sides, so lit no longer lists the light.
    EXPECT_TRUE(spLit->GetEffects().IsEmpty());
    // The leaf's effect list is gathered by UpdateEffects, so it still held the light until this
    // call.
    spLeaf->UpdateEffects();
    EXPECT_EQ(spLeaf->GetEffectList().GetSize(), 0u);

    // Either side may go first without leaving the other a dangling name.
    spRoot->DetachChild(spLit);
    spDark = nullptr;
    // Once spDark is cleared, lit holds dark's last reference and spLit holds lit's, so this
    // release destroys both; the light's excluded list is then empty.
    spLit = nullptr;
    EXPECT_TRUE(spLight->GetUnaffectedNodeList().IsEmpty());
}

TEST_F(NiSceneTest, CloningCopiesTheSubtreeWithControllersAndEffects)
{
    NiNodePtr spRoot = MakeNode("root");
    NiNodePtr spChild = MakeNode("child");
    NiDynamicEffectPtr spLight = new NiDynamicEffect;
    spRoot->AttachChild(spChild);
    // Slot 1 is left empty; the copy keeps the same slot layout.
    spRoot->SetAt(2, spLight);
    spChild->SetTranslate(1.0f, 2.0f, 3.0f);
    spRoot->AttachEffect(spLight);
    NiPointer<CountingController> spController = new CountingController;
    spController->m_iValue = 7;
    spController->SetTarget(spChild);

    NiCloningProcess kCloning(NiObjectNET::COPY_EXACT);
    NiNodePtr spCopy = NiDynamicCast(NiNode, spRoot->Clone(kCloning));
    ASSERT_NE(spCopy, nullptr);
    EXPECT_TRUE(spCopy->IsEqual(spRoot));
    NiNode* pkChildCopy = NiDynamicCast(NiNode, spCopy->GetAt(0));
    ASSERT_NE(pkChildCopy, nullptr);
    EXPECT_NE(pkChildCopy, spChild);
    EXPECT_STREQ(pkChildCopy->GetName(), "child");
    // The empty slot is copied as empty.
    EXPECT_EQ(spCopy->GetAt(1), nullptr);
    ASSERT_NE(pkChildCopy->GetControllers(), nullptr);
    EXPECT_NE(pkChildCopy->GetControllers(), spController);
    // The controller is cloned with the child and targets the copy, not the original.
    EXPECT_EQ(pkChildCopy->GetControllers()->GetTarget(), pkChildCopy);
    // The copy is lit by the copy of the light.
    EXPECT_EQ(spCopy->GetEffects().GetHead(), spCopy->GetAt(2));
}

TEST_F(NiSceneTest, ASceneRoundTripsThroughAStream)
{
    NiRoomGroupPtr spGroup = new NiRoomGroup;
    spGroup->SetName("group");
    NiRoomPtr spRoom = new NiRoom;
    spRoom->SetName("hall");
    NiRoom::Wall* pkWall = spRoom->AddWall();
    pkWall->m_kModelPlane = NiPlane(NiPoint3::UNIT_X, 4.0f);
    spGroup->AttachRoom(spRoom);
    NiNodePtr spStatic = MakeNode("static");
    spRoom->SetAt(1, spStatic);
    spRoom->AttachFixture(spStatic);
    NiCameraPtr spCamera = new NiCamera;
    spCamera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 0.5f, -0.5f, 1.0f, 50.0f, true));
    spCamera->SetViewPort(NiRect<float>(0.0f, 0.5f, 1.0f, 0.0f));
    spCamera->SetAppCulled(true);
    spStatic->AttachChild(spCamera);
    NiDynamicEffectPtr spLight = new NiDynamicEffect;
    spLight->SetSwitch(false);
    spRoom->AttachChild(spLight);
    spRoom->AttachEffect(spLight);
    spLight->AttachUnaffectedNode(spStatic);
    NiPointer<CountingController> spController = new CountingController;
    spController->m_iValue = -3;
    spController->SetCycleType(NiTimeController::LOOP);
    spController->SetTarget(spCamera);

    NiStream kSave;
    kSave.InsertObject(spGroup);
    std::string kBytes = SaveToBytes(kSave);
    NiStream kLoad;
    // Load parses the bytes back into objects; only the inserted top object is listed.
    ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    ASSERT_EQ(kLoad.GetObjectCount(), 1u);
    NiRoomGroup* pkGroup = NiDynamicCast(NiRoomGroup, kLoad.GetObjectAt(0));
    ASSERT_NE(pkGroup, nullptr);
    EXPECT_TRUE(pkGroup->IsEqual(spGroup));
    // Saving the loaded scene gives the same bytes, so every saved field came back.
    EXPECT_EQ(SaveToBytes(kLoad), kBytes);

    NiRoom* pkRoom = pkGroup->GetRooms().GetHead();
    ASSERT_NE(pkRoom, nullptr);
    EXPECT_EQ(pkRoom->GetParent(), pkGroup);
    ASSERT_EQ(pkRoom->GetWallCount(), 1u);
    EXPECT_EQ(pkRoom->GetWall(0).m_kModelPlane, NiPlane(NiPoint3::UNIT_X, 4.0f));
    NiNode* pkStatic = NiDynamicCast(NiNode, pkRoom->GetAt(1));
    ASSERT_NE(pkStatic, nullptr);
    // Empty slot 0 survives the round trip.
    EXPECT_EQ(pkRoom->GetAt(0), nullptr);
    EXPECT_EQ(pkRoom->GetFixtures().GetHead(), pkStatic);
    NiCamera* pkCamera = NiDynamicCast(NiCamera, pkStatic->GetAt(0));
    ASSERT_NE(pkCamera, nullptr);
    EXPECT_TRUE(pkCamera->GetAppCulled());
    EXPECT_EQ(pkCamera->GetViewFrustum(), spCamera->GetViewFrustum());
    // The controller's target link is restored to the loaded camera.
    EXPECT_EQ(pkCamera->GetControllers()->GetTarget(), pkCamera);
    NiDynamicEffect* pkLight = pkRoom->GetEffects().GetHead();
    ASSERT_NE(pkLight, nullptr);
    EXPECT_EQ(pkLight->GetParent(), pkRoom);
    EXPECT_EQ(pkLight->GetAffectedNodeList().GetHead(), pkRoom);
    // The excluded-node link points at the loaded static node.
    EXPECT_EQ(pkLight->GetUnaffectedNodeList().GetHead(), pkStatic);
    EXPECT_FALSE(pkLight->GetSwitch());
}

namespace
{
// A raw NiNode record: no name, no controllers, identity transform, no bound, no flags, no properties,
// the given children, no effects.
std::string NodeRecord(const std::vector<std::uint32_t>& kChildren)
{
    std::string kData;
    auto U32 = [&kData](std::uint32_t uiValue)
    {
        // Writes the value's four bytes low byte first.
        for (int i = 0; i < 4; ++i)
            kData += static_cast<char>((uiValue >> (8 * i)) & 0xFF);
    };
    U32(0xFFFFFFFFu);
    U32(0);
    const float afTransform[13] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (float fValue : afTransform)
    {
        std::uint32_t uiBits;
        std::memcpy(&uiBits, &fValue, 4);
        U32(uiBits);
    }
    for (int i = 0; i < 4; ++i)
        U32(0);
    kData += std::string(2, '\0');
    U32(0);
    // The child count, followed by one link per child.
    U32(static_cast<std::uint32_t>(kChildren.size()));
    for (std::uint32_t uiChild : kChildren)
        U32(uiChild);
    U32(0);
    return kData;
}

std::string StreamOf(const std::vector<std::pair<std::string, std::string>>& kObjects)
{
    std::string kBytes = "NiSt";
    auto U32 = [&kBytes](std::uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            kBytes += static_cast<char>((uiValue >> (8 * i)) & 0xFF);
    };
    U32(1);
    U32(0);
    U32(static_cast<std::uint32_t>(kObjects.size()));
    for (const auto& kObject : kObjects)
    {
        // The name's size is cast to a single byte, followed by a zero byte and the name.
        kBytes += static_cast<char>(kObject.first.size());
        kBytes += '\0';
        kBytes += kObject.first;
        U32(static_cast<std::uint32_t>(kObject.second.size()));
        kBytes += kObject.second;
    }
    U32(1);
    U32(0);
    // The word at offset 8 was written as 0 and is overwritten with the total byte count once
    // every object is in.
    std::uint32_t uiTotal = static_cast<std::uint32_t>(kBytes.size());
    for (int i = 0; i < 4; ++i)
        kBytes[8 + i] = static_cast<char>((uiTotal >> (8 * i)) & 0xFF);
    return kBytes;
}
} // namespace

TEST_F(NiSceneTest, HostileChildLinksLeaveSlotsEmpty)
{
    // The raw record matches what a plain unnamed node saves.
    NiNodePtr spPlain = new NiNode;
    NiStream kPlain;
    kPlain.InsertObject(spPlain);
    // Matching a real save makes the hand-built records below valid node data apart from the links
    // under test.
    ASSERT_EQ(SaveToBytes(kPlain), StreamOf({{"NiNode", NodeRecord({})}}));

    struct Case
    {
        const char* pcName;
        std::vector<std::pair<std::string, std::string>> kObjects;
        unsigned int uiRootChildren;
    };
    const std::string kUnnamedObject("\xFF\xFF\xFF\xFF\0\0\0\0", 8);
    // A link is an object's index in the stream: a self-link leaves 0 children, mutual links keep
    // 1 at the root, a repeated link counts once, and a link to a non-node or ~0u adds none.
    const Case akCases[] = {
        {"node is its own child", {{"NiNode", NodeRecord({0})}}, 0},
        {"two nodes hold each other", {{"NiNode", NodeRecord({1})}, {"NiNode", NodeRecord({0})}}, 1},
        {"one child listed twice", {{"NiNode", NodeRecord({1, 1})}, {"NiNode", NodeRecord({})}}, 1},
        {"child of the wrong class", {{"NiNode", NodeRecord({1, ~0u})}, {"NiObjectNET", kUnnamedObject}}, 0},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        std::string kBytes = StreamOf(kCase.kObjects);
        NiStream kLoad;
        ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
        NiNode* pkRoot = NiDynamicCast(NiNode, kLoad.GetObjectAt(0));
        ASSERT_NE(pkRoot, nullptr);
        EXPECT_EQ(pkRoot->GetChildCount(), kCase.uiRootChildren);
        // Update walks the loaded tree, which has to be free of loops for it to finish.
        pkRoot->Update(0.0f);
    }

    // A count of links far beyond the record's bytes fails the load.
    std::string kHuge = NodeRecord({});
    // The record ends with the child count and a final zero word, so these are the count's two low
    // bytes: 65535 links with no bytes behind them.
    kHuge[kHuge.size() - 8] = '\xFF';
    kHuge[kHuge.size() - 7] = '\xFF';
    std::string kBytes = StreamOf({{"NiNode", kHuge}});
    NiStream kLoad;
    EXPECT_FALSE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    // A failed load keeps no objects.
    EXPECT_EQ(kLoad.GetObjectCount(), 0u);
}

TEST_F(NiSceneTest, ALoadedRoomKeepsOnlyFixturesInsideIt)
{
    NiNodePtr spTop = MakeNode("top");
    NiRoomPtr spRoom = new NiRoom;
    NiNodePtr spInside = MakeNode("inside");
    spTop->AttachChild(spRoom);
    spRoom->AttachChild(spInside);
    spRoom->AttachFixture(spInside);
    // The room also lists its own parent and itself as fixtures; only inside lies below it.
    spRoom->AttachFixture(spTop);
    spRoom->AttachFixture(spRoom);
    NiStream kSave;
    kSave.InsertObject(spTop);
    std::string kBytes = SaveToBytes(kSave);
    // Fixtures are detached only after the save, so the bytes still hold all three.
    while (!spRoom->GetFixtures().IsEmpty())
        spRoom->DetachFixture(spRoom->GetFixtures().GetHead());

    NiStream kLoad;
    ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    NiRoom* pkRoom = NiDynamicCast(NiRoom, NiDynamicCast(NiNode, kLoad.GetObjectAt(0))->GetAt(0));
    ASSERT_NE(pkRoom, nullptr);
    // The loader keeps only the fixture found below the room.
    EXPECT_EQ(pkRoom->GetFixtures().GetSize(), 1u);
    EXPECT_STREQ(pkRoom->GetFixtures().GetHead()->GetName(), "inside");
}

TEST_F(NiSceneTest, AnEffectNamesOnlyTheExcludedNodesSavedWithIt)
{
    NiNodePtr spOutside = MakeNode("outside");
    NiNodePtr spRoot = MakeNode("root");
    NiNodePtr spInside = MakeNode("inside");
    NiDynamicEffectPtr spLight = new NiDynamicEffect;
    spOutside->AttachChild(spRoot);
    spRoot->AttachChild(spInside);
    spRoot->AttachChild(spLight);
    spRoot->AttachEffect(spLight);
    // outside sits above root and is not in the saved stream; inside is.
    spLight->AttachUnaffectedNode(spOutside);
    spLight->AttachUnaffectedNode(spInside);

    NiStream kSave;
    kSave.InsertObject(spRoot);
    std::string kBytes = SaveToBytes(kSave);
    NiStream kLoad;
    ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
    NiNode* pkRoot = NiDynamicCast(NiNode, kLoad.GetObjectAt(0));
    ASSERT_NE(pkRoot, nullptr);
    NiDynamicEffect* pkLight = pkRoot->GetEffects().GetHead();
    ASSERT_NE(pkLight, nullptr);
    // Only the excluded node saved with the light is kept.
    ASSERT_EQ(pkLight->GetUnaffectedNodeList().GetSize(), 1u);
    EXPECT_EQ(pkLight->GetUnaffectedNodeList().GetHead(), pkRoot->GetAt(0));
    // Identical bytes on resave mean the first save already left out the node outside the stream.
    EXPECT_EQ(SaveToBytes(kLoad), kBytes);
}

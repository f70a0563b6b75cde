/*
 * Tests the scene-graph helpers on a small fixture tree. They cover path lookup and path
 * generation with ':' separators, a callback walk whose return codes steer it, subtree search,
 * controller pausing and phase setting, and removing a dynamic effect from every node it touches.
 * Every fixture object gets a RecordingController, so a test can read the Stop and Start calls and
 * the phase that each helper leaves on each object. WalkLog records each visit with its depth and
 * answers the callback from a name table, which is how the walk cases script their results.
 */
#include "SceneGraphUtilities.h"
#include "TimeServer.h"

#include <NiMath.h>
#include <NiTimeController.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace korvo;

namespace
{
// Records the calls the animation functions make on it.
class RecordingController : public NiTimeController
{
    NiDeclareRTTI(RecordingController);

public:
    // Passes the call to the base first, then records the start time as text so that tests can
    // compare exact call sequences.
    void Start(float fTime) override
    {
        NiTimeController::Start(fTime);
        m_kCalls.push_back("Start " + std::to_string(fTime));
    }
    void Stop() override
    {
        NiTimeController::Stop();
        m_kCalls.push_back("Stop");
    }
    std::vector<std::string> m_kCalls;
};

NiImplementRTTI(RecordingController, NiTimeController);

// Scene:Body:Head, with Body also holding an empty slot, Arm and a second controlled node; every object
// has a recording controller.
class SceneGraphUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Controllers are created in the order Scene, Body, Head, Arm. So m_kControllers[0]
        // belongs to Scene and indices 1 to 3 cover the Body subtree.
        m_spScene = Node("Scene");
        m_spBody = Node("Body");
        m_spHead = Leaf("Head");
        m_spArm = Node("Arm:Left");
        m_spScene->AttachChild(m_spBody);
        m_spBody->AttachChild(m_spHead);
        // Arm goes to Body's slot 2, so the helpers must step over slot 1.
        m_spBody->SetAt(2, m_spArm);
    }

    NiNodePtr Node(const char* pcName)
    {
        NiNodePtr spNode = new NiNode;
        spNode->SetName(pcName);
        Control(spNode);
        return spNode;
    }
    NiAVObjectPtr Leaf(const char* pcName)
    {
        NiAVObjectPtr spLeaf = new NiAVObject;
        spLeaf->SetName(pcName);
        Control(spLeaf);
        return spLeaf;
    }
    void Control(NiObjectNET* pkObject)
    {
        // SetTarget ties the controller to the object, and the vector keeps a reference so tests
        // can reach it by index.
        NiPointer<RecordingController> spController = new RecordingController;
        spController->SetTarget(pkObject);
        m_kControllers.push_back(spController);
    }

    NiNodePtr m_spScene;
    NiNodePtr m_spBody;
    NiAVObjectPtr m_spHead;
    NiNodePtr m_spArm;
    std::vector<NiPointer<RecordingController>> m_kControllers;
};

std::string PathOf(const NiAVObject* pkObject, bool bSkipRoot)
{
    // The buffer is prefilled with 'x' so that a missing terminator would show. The TString starts
    // as "old" so the call must replace its contents rather than append to them.
    char acBuffer[64];
    std::memset(acBuffer, 'x', sizeof(acBuffer));
    GenerateFullPath(pkObject, acBuffer, sizeof(acBuffer), bSkipRoot);
    TString<char> kPath = "old";
    GenerateFullPath(pkObject, kPath, bSkipRoot);
    EXPECT_STREQ(kPath, acBuffer) << "both forms agree";
    return acBuffer;
}

// The walk's log: every visit as "name@depth", and the result the table gives each name.
struct WalkLog
{
    std::vector<std::pair<std::string, long>> kResults;
    std::vector<std::string> kVisits;

    long ResultFor(NiAVObject* pkObject, unsigned int uiDepth)
    {
        // Unnamed objects are logged as "NULL", and names missing from the table answer 0.
        std::string kName = pkObject->GetName() ? pkObject->GetName() : "NULL";
        kVisits.push_back(kName + "@" + std::to_string(uiDepth));
        for (const auto& kResult : kResults)
        {
            if (kResult.first == kName)
                return kResult.second;
        }
        return 0;
    }
};

long LogVisit(NiAVObject* pkObject, void* pvLog)
{
    // The plain callback has no depth, so all its visits log depth 0 and only their count is
    // compared.
    return static_cast<WalkLog*>(pvLog)->ResultFor(pkObject, 0);
}

long LogVisitEx(NiAVObject* pkObject, void* pvLog, unsigned int uiDepth)
{
    return static_cast<WalkLog*>(pvLog)->ResultFor(pkObject, uiDepth);
}
} // namespace

TEST_F(SceneGraphUtilitiesTest, FindsNodesByPath)
{
    // Extra objects: Tail below Arm, a second "Head" directly under Scene, and an unnamed object
    // in Body's slot 5, which the lookups of Body's children search past.
    NiAVObjectPtr spTail = Leaf("Tail");
    m_spArm->AttachChild(spTail);
    NiNodePtr spShadow = Node("Head");
    m_spScene->AttachChild(spShadow);
    NiAVObjectPtr spUnnamed = new NiAVObject;
    m_spBody->SetAt(5, spUnnamed);

    const struct
    {
        const char* pcPath;
        NiAVObject* pkFound;
    } akCases[] = {
        {"Body:Head", m_spHead},
        {"scene:Body:Head", m_spHead},  // the start node's own name, in any case
        {"SCENE", m_spScene},           // the start node alone
        {"body:Head", nullptr},         // children compare case-sensitively
        {"Head", spShadow},             // only direct children: the Head below Body is not found
        {"Body:Head:Eye", nullptr},     // below a leaf
        {"Body:Nose", nullptr},         //
        {"Body:Arm:Left", nullptr},     // ':' always separates
        {"Body:Body", m_spBody},        // a node's own name is tried after its children
        {"Body:body:Head", m_spHead},   //
        {"Body", m_spBody},             //
        {"Bod", nullptr},               // the whole name must match
        {"Bodyx:Head", nullptr},        //
        {"", nullptr},                  // no child has an empty name
        {"Scene:Scene:Body", m_spBody}, // the own name may repeat
    };
    for (const auto& kCase : akCases)
        EXPECT_EQ(FindNodeByPath(kCase.pcPath, m_spScene), kCase.pkFound) << '"' << kCase.pcPath << '"';
    // A null path or a null start node finds nothing.
    EXPECT_EQ(FindNodeByPath(nullptr, m_spScene), nullptr);
    EXPECT_EQ(FindNodeByPath("Body", nullptr), nullptr);
}

TEST_F(SceneGraphUtilitiesTest, GeneratesFullPaths)
{
    // With bSkipRoot the root's own name is left out, so the root alone yields an empty path. A
    // null object also yields an empty path.
    EXPECT_EQ(PathOf(m_spHead, false), "Scene:Body:Head");
    EXPECT_EQ(PathOf(m_spHead, true), "Body:Head");
    EXPECT_EQ(PathOf(m_spScene, true), "");
    EXPECT_EQ(PathOf(m_spScene, false), "Scene");
    EXPECT_EQ(PathOf(nullptr, false), "");
    m_spBody->SetName(nullptr);
    // An ancestor with no name is written as "NULL".
    EXPECT_EQ(PathOf(m_spHead, false), "Scene:NULL:Head");
    // A path generated for an object is found again from the top.
    m_spBody->SetName("Body");
    EXPECT_EQ(FindNodeByPath(PathOf(m_spHead, false).c_str(), m_spScene), m_spHead);
}

TEST_F(SceneGraphUtilitiesTest, ABufferTooSmallKeepsTheStartOfThePathTerminated)
{
    char acBuffer[12];
    std::memset(acBuffer, 'x', sizeof(acBuffer));
    // Size 8 holds seven characters and the terminator, and "Scene:B" is the first seven
    // characters of "Scene:Body:Head".
    GenerateFullPath(m_spHead, acBuffer, 8, false);
    EXPECT_STREQ(acBuffer, "Scene:B");
    EXPECT_EQ(acBuffer[8], 'x') << "nothing written past the size";
    // Size 1 leaves room only for the terminator, and size 0 writes nothing at all.
    GenerateFullPath(m_spHead, acBuffer, 1, false);
    EXPECT_STREQ(acBuffer, "");
    acBuffer[0] = 'x';
    GenerateFullPath(m_spHead, acBuffer, 0, false);
    EXPECT_EQ(acBuffer[0], 'x');
}

TEST_F(SceneGraphUtilitiesTest, WalkResultsSteerTheWalk)
{
    // Pre-order: Scene, Body, Head, Arm:Left, then Tail below Scene.
    NiAVObjectPtr spTail = Leaf("Tail");
    m_spScene->AttachChild(spTail);
    // Depths count from the start node: Body and Tail are at 1, Head and Arm:Left at 2. Body's
    // empty slot 1 produces no visit.
    const std::vector<std::string> kAll = {"Scene@0", "Body@1", "Head@2", "Arm:Left@2", "Tail@1"};
    const struct
    {
        const char* pcWhat;
        std::vector<std::pair<std::string, long>> kResults;
        long lResult;
        std::vector<std::string> kVisits;
    } akCases[] = {
        {"all 0", {}, 0, kAll},
        {"unknown results act as 0", {{"Body", 7}, {"Head", -1}}, 0, kAll},
        {"1 at the start", {{"Scene", 1}}, 1, {"Scene@0"}},
        {"2 at the start", {{"Scene", 2}}, 0, {"Scene@0"}},
        {"1 at the third object", {{"Head", 1}}, 1, {"Scene@0", "Body@1", "Head@2"}},
        {"2 skips the children only", {{"Body", 2}}, 0, {"Scene@0", "Body@1", "Tail@1"}},
        {"3 finishes the children, then ends",
         {{"Body", 3}},
         1,
         {"Scene@0", "Body@1", "Head@2", "Arm:Left@2"}},
        {"3 at a leaf ends after it", {{"Head", 3}}, 1, {"Scene@0", "Body@1", "Head@2"}},
        {"3 at the start is 1 at the end", {{"Scene", 3}}, 1, kAll},
    };
    // Across the cases: 0 continues the walk, and 1 ends it and is returned. 2 skips the object's
    // children and carries on. 3 finishes the object's subtree and then ends with 1. Any other
    // value acts as 0. A walk that no 1 or 3 ends returns 0, so 2 at the start still returns 0.
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcWhat);
        WalkLog kLog{kCase.kResults, {}};
        EXPECT_EQ(EnumNodesEx(m_spScene, &LogVisitEx, &kLog), kCase.lResult);
        EXPECT_EQ(kLog.kVisits, kCase.kVisits);

        // The plain walk runs the same table, and its visits differ only in the depth text.
        WalkLog kPlain{kCase.kResults, {}};
        EXPECT_EQ(EnumNodes(m_spScene, &LogVisit, &kPlain), kCase.lResult);
        EXPECT_EQ(kPlain.kVisits.size(), kCase.kVisits.size());
    }
}

TEST_F(SceneGraphUtilitiesTest, FindNodeLooksThroughTheWholeSubtree)
{
    NiNodePtr spElsewhere = Node("Elsewhere");
    // The start node itself counts as found, and the search only goes down, so Body's subtree does
    // not contain Scene.
    EXPECT_TRUE(FindNode(m_spScene, m_spScene));
    EXPECT_TRUE(FindNode(m_spScene, m_spHead));
    // Arm sits in slot 2 behind an empty slot and is still found.
    EXPECT_TRUE(FindNode(m_spScene, m_spArm));
    EXPECT_FALSE(FindNode(m_spScene, spElsewhere));
    EXPECT_FALSE(FindNode(m_spBody, m_spScene));
    EXPECT_FALSE(FindNode(nullptr, m_spScene));
}

TEST_F(SceneGraphUtilitiesTest, PausingRestartsEveryControllerAtMinusTheGameTime)
{
    // Game time is static TimeServer state, so the test sets it back to 0 at the end.
    TimeServer::SetGameTime(12.5f);
    for (auto& spController : m_kControllers)
        spController->SetAnimType(NiTimeController::APP_INIT);
    // Unpausing stops each controller, then starts it at -NI_INFINITY. It sets the phase to minus
    // the game time (-12.5), switches APP_INIT to APP_TIME, and leaves the controller active.
    PauseAnimations(m_spScene, false);
    for (auto& spController : m_kControllers)
    {
        EXPECT_EQ(spController->m_kCalls,
                  (std::vector<std::string>{"Stop", "Start " + std::to_string(-NI_INFINITY)}));
        EXPECT_EQ(spController->GetPhase(), -12.5f);
        EXPECT_EQ(spController->GetAnimType(), NiTimeController::APP_TIME);
        EXPECT_TRUE(spController->GetActive());
        spController->m_kCalls.clear();
    }

    // Stopping is the one engine call over the subtree: every controller stops, nothing else changes.
    PauseAnimations(m_spBody, true);
    // Pausing from Body leaves Scene's controller alone. Body, Head and Arm each get only Stop and
    // keep phase -12.5.
    EXPECT_TRUE(m_kControllers[0]->m_kCalls.empty());
    for (std::size_t ui = 1; ui < m_kControllers.size(); ++ui)
    {
        EXPECT_EQ(m_kControllers[ui]->m_kCalls, std::vector<std::string>{"Stop"});
        EXPECT_EQ(m_kControllers[ui]->GetPhase(), -12.5f);
    }
    TimeServer::SetGameTime(0.0f);
}

TEST_F(SceneGraphUtilitiesTest, SetsAnimationPhasesOfOneObjectOrTheSubtree)
{
    NiPointer<RecordingController> spSecond = new RecordingController;
    // A second controller on Scene shows that without recursion every controller of that one
    // object is set, while Body's controller at index 1 keeps 0.
    spSecond->SetTarget(m_spScene);
    SetAnimationPhase(m_spScene, 0.75f, false);
    EXPECT_EQ(m_kControllers[0]->GetPhase(), 0.75f);
    EXPECT_EQ(spSecond->GetPhase(), 0.75f);
    EXPECT_EQ(m_kControllers[1]->GetPhase(), 0.0f);
    // With recursion every controller in the tree gets the phase.
    SetAnimationPhase(m_spScene, -2.0f, true);
    for (auto& spController : m_kControllers)
        EXPECT_EQ(spController->GetPhase(), -2.0f);
}

TEST_F(SceneGraphUtilitiesTest, UnlinkingAnEffectDetachesItEverywhereAndUpdatesTheNodes)
{
    // The light is attached to Scene and Arm with Body listed as unaffected. So UpdateEffects
    // gives Scene the light and leaves Head, which is below Body, without it.
    NiDynamicEffect* pkLight = new NiDynamicEffect;
    m_spScene->AttachEffect(pkLight);
    m_spArm->AttachEffect(pkLight);
    pkLight->AttachUnaffectedNode(m_spBody);
    m_spScene->UpdateEffects();
    ASSERT_EQ(m_spScene->GetEffectList().GetSize(), 1u);
    ASSERT_EQ(m_spHead->GetEffectList().GetSize(), 0u) << "excluded below Body";

    // The nodes hold the only references to the effect.
    UnlinkDynamicEffect(pkLight);
    // Nothing after UnlinkDynamicEffect reads pkLight.
    EXPECT_TRUE(m_spScene->GetEffects().IsEmpty());
    EXPECT_TRUE(m_spArm->GetEffects().IsEmpty());
    EXPECT_EQ(m_spScene->GetEffectList().GetSize(), 0u);
    EXPECT_EQ(m_spArm->GetEffectList().GetSize(), 0u);

    // An excluded node no longer stops an effect attached later.
    NiDynamicEffectPtr spOther = new NiDynamicEffect;
    m_spScene->AttachEffect(spOther);
    m_spScene->UpdateEffects();
    // Head now receives the new effect, so Body's exclusion left together with the unlinked light.
    EXPECT_EQ(m_spHead->GetEffectList().GetSize(), 1u);
    // A null effect is accepted, and the test only requires the call to return.
    UnlinkDynamicEffect(nullptr);
}

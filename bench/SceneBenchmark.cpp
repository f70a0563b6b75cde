// Update of a scene of 10,000 nodes, each moved by a FollowObjectController (rotation, position and
// scale), in ns per controller per frame, next to the floor: the same arithmetic (the follow step and
// the world transform it feeds) as a plain loop over arrays of transforms. FindNodeByPath in a tree of
// 103,764 nodes 8 levels deep (ns per lookup) and EnumNodes over it (ns per node).

#include "FollowObjectController.h"
#include "SceneGraphUtilities.h"

#include <NiNode.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace korvo;

namespace
{
// With 10,000 followers over 100 leaders, the index modulo LEADERS gives each leader 100
// followers.
constexpr unsigned int FOLLOWERS = 10000;
constexpr unsigned int LEADERS = 100;

NiMatrix3 Rotation(float fX, float fY, float fZ)
{
    NiMatrix3 kRotation;
    kRotation.FromEulerAnglesXYZ(fX, fY, fZ);
    return kRotation;
}

// Root -> leaders (100 objects moving about) and followers (10,000 nodes under a turned, scaled parent,
// each following one leader).
struct FollowScene
{
    // The followers' parent is turned, moved and scaled by 2, so each follower's local transform
    // must undo a parent that is not the identity.
    FollowScene()
    {
        m_spRoot = new NiNode;
        NiNodePtr spLeaders = new NiNode;
        m_spFollowers = new NiNode;
        m_spFollowers->SetRotate(Rotation(0.1f, 0.2f, 0.3f));
        m_spFollowers->SetTranslate(NiPoint3(5.0f, -2.0f, 1.0f));
        m_spFollowers->SetScale(2.0f);
        m_spRoot->AttachChild(spLeaders);
        m_spRoot->AttachChild(m_spFollowers);
        for (unsigned int ui = 0; ui < LEADERS; ++ui)
        {
            NiAVObjectPtr spLeader = new NiAVObject;
            // Rotation, position and scale grow with the index, so no two leaders share a
            // transform.
            spLeader->SetRotate(Rotation(0.01f * ui, 0.02f * ui, 0.0f));
            spLeader->SetTranslate(NiPoint3(float(ui), 0.5f * ui, -1.0f * ui));
            spLeader->SetScale(1.0f + 0.01f * ui);
            spLeaders->AttachChild(spLeader);
            m_kLeaders.push_back(spLeader);
        }
        for (unsigned int ui = 0; ui < FOLLOWERS; ++ui)
        {
            NiNodePtr spFollower = new NiNode;
            m_spFollowers->AttachChild(spFollower);
            // The offset (0, 1, 0) and weight (1, 0.5, 1) are the same values the floor benchmark
            // uses as kOffset and kWeight.
            FollowObjectController::AttachFollowController(spFollower, m_kLeaders[ui % LEADERS],
                                                           NiPoint3(0.0f, 1.0f, 0.0f), true, true, true,
                                                           false, false, NiPoint3(1.0f, 0.5f, 1.0f));
        }
    }

    NiNodePtr m_spRoot;
    NiNodePtr m_spFollowers;
    // Kept so followers can be attached by index, and so the floor benchmark can read each
    // leader's world transform.
    std::vector<NiAVObjectPtr> m_kLeaders;
};

void BM_FollowControllersUpdate(benchmark::State& kState)
{
    FollowScene kScene;
    float fTime = 0.0f;
    for (auto _ : kState)
    {
        // One update of the whole scene per iteration, with time advancing 16 ms a frame.
        kScene.m_spRoot->Update(fTime);
        fTime += 0.016f;
    }
    benchmark::DoNotOptimize(kScene.m_spFollowers->GetAt(FOLLOWERS - 1)->GetWorldTranslate());
    // Inverting the rate of FOLLOWERS per iteration gives time per controller. For example, 500 µs
    // per iteration over 10,000 controllers reports 50 ns.
    kState.counters["ns/controller"] = benchmark::Counter(
        FOLLOWERS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_FollowControllersUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the follow step and the world transform, over arrays.
void BM_FollowArithmeticFloor(benchmark::State& kState)
{
    FollowScene kScene;
    // One update first, so the leaders' and the parent's world transforms are computed before they
    // are copied into plain arrays.
    kScene.m_spRoot->Update(0.0f);
    std::vector<NiTransform> kLeaderWorld;
    for (const NiAVObjectPtr& spLeader : kScene.m_kLeaders)
        kLeaderWorld.push_back(spLeader->GetWorldTransform());
    const NiTransform kParent = kScene.m_spFollowers->GetWorldTransform();
    const NiPoint3 kOffset(0.0f, 1.0f, 0.0f);
    const NiPoint3 kWeight(1.0f, 0.5f, 1.0f);
    std::vector<NiTransform> kLocal(FOLLOWERS);
    std::vector<NiTransform> kWorld(FOLLOWERS);
    for (auto _ : kState)
    {
        for (unsigned int ui = 0; ui < FOLLOWERS; ++ui)
        {
            const NiTransform& kLeader = kLeaderWorld[ui % LEADERS];
            NiTransform& kOwn = kLocal[ui];
            // The local rotation removes the parent's rotation from the leader's.
            kOwn.m_Rotate = kLeader.m_Rotate * kParent.m_Rotate.Inverse();
            // The local position is the rotated offset plus the leader's displacement from the
            // parent, weighted per axis: y moves at half rate.
            kOwn.m_Translate = kOwn.m_Rotate * kOffset +
                               (kLeader.m_Translate - kParent.m_Translate).ComponentProduct(kWeight);
            // The scale ratio undoes the parent's scale. Leader 0, at scale 1.0 under a parent at
            // 2.0, gets a local scale of 0.5.
            kOwn.m_fScale = kLeader.m_fScale / kParent.m_fScale;
            // The world transform that the controller's update would also produce for the node.
            kWorld[ui] = kParent * kOwn;
        }
        // Forces the stores to memory each iteration so the loop cannot be folded away.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(kWorld.back());
    kState.counters["ns/controller"] = benchmark::Counter(
        FOLLOWERS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_FollowArithmeticFloor)->Unit(benchmark::kMicrosecond);

// 4 children per node down to level 7, 5 below that: 103,764 nodes under the root, 8 levels deep,
// named c0..c4 among their siblings.
struct BigTree
{
    BigTree()
    {
        m_spRoot = new NiNode;
        m_spRoot->SetName("root");
        Grow(m_spRoot, 1, "");
    }
    void Grow(NiNode* pkNode, unsigned int uiLevel, const std::string& kPath)
    {
        // Levels 1 to 7 get 4 children and level 8 gets 5 leaves. That makes 21,844 inner nodes
        // plus 16,384 × 5 = 81,920 leaves, or 103,764 in all.
        unsigned int uiChildren = uiLevel == 8 ? 5 : 4;
        for (unsigned int ui = 0; ui < uiChildren; ++ui)
        {
            std::string kName = "c" + std::to_string(ui);
            // Paths join sibling names with ':' and leave out the root. The leaf reached by c0 at
            // every level and then c1 is c0:c0:c0:c0:c0:c0:c0:c1.
            std::string kChildPath = kPath.empty() ? kName : kPath + ":" + kName;
            ++m_uiNodes;
            if (uiLevel == 8)
            {
                NiAVObjectPtr spLeaf = new NiAVObject;
                spLeaf->SetName(kName.c_str());
                pkNode->AttachChild(spLeaf);
                // The counter runs over all nodes in creation order, so this keeps a leaf only
                // when its running count is a multiple of 97, spreading the sampled paths across
                // the tree.
                if (m_uiNodes % 97 == 0)
                    m_kLeafPaths.push_back(kChildPath);
                continue;
            }
            NiNodePtr spChild = new NiNode;
            spChild->SetName(kName.c_str());
            pkNode->AttachChild(spChild);
            Grow(spChild, uiLevel + 1, kChildPath);
        }
    }

    NiNodePtr m_spRoot;
    unsigned int m_uiNodes = 0;
    std::vector<std::string> m_kLeafPaths;
};

// Built once on first use and shared by both tree benchmarks, so building it is never timed.
BigTree& GetBigTree()
{
    static BigTree s_kTree;
    return s_kTree;
}

void BM_FindNodeByPath(benchmark::State& kState)
{
    BigTree& kTree = GetBigTree();
    std::vector<std::string> kPaths = kTree.m_kLeafPaths;
    // A fixed seed gives the same lookup order every run, one that does not follow the order the
    // tree was built in.
    std::shuffle(kPaths.begin(), kPaths.end(), std::mt19937(7));
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        NiAVObject* pkFound = FindNodeByPath(kPaths[uiNext].c_str(), kTree.m_spRoot);
        benchmark::DoNotOptimize(pkFound);
        // Wraps back to the first path after the last.
        uiNext = uiNext + 1 == kPaths.size() ? 0 : uiNext + 1;
    }
    // 103,764: the nodes below the root.
    kState.counters["nodes"] = kTree.m_uiNodes;
}
BENCHMARK(BM_FindNodeByPath);

// Counts through the pointer EnumNodes passes along, and returns 0 for every node.
long CountNode(NiAVObject*, void* pvCount)
{
    ++*static_cast<std::size_t*>(pvCount);
    return 0;
}

void BM_EnumNodes(benchmark::State& kState)
{
    BigTree& kTree = GetBigTree();
    std::size_t uiVisited = 0;
    for (auto _ : kState)
    {
        std::size_t uiCount = 0;
        EnumNodes(kTree.m_spRoot, &CountNode, &uiCount);
        // Only the last pass's count is kept; each pass walks the same tree.
        uiVisited = uiCount;
    }
    kState.counters["nodes"] = static_cast<double>(uiVisited);
    // Time per visited node. For example, 2 ms per pass over 100,000 nodes would report 20 ns.
    kState.counters["ns/node"] =
        benchmark::Counter(static_cast<double>(uiVisited),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_EnumNodes)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

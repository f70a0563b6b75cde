/*
 * Exercises the room helpers. These name and find the dynamic, static and decals nodes that occupy
 * a room's first three child slots, and InitRoom repairs those slots along with the room's
 * fixtures and walls. Further cases cover the upward search for a containing room, sorting rooms
 * by bound radius, and the separate minimums RoomDepthInfo keeps per room. The fixture captures
 * log output, so warnings are compared entry by entry. Helpers build named nodes, build rooms
 * whose one child has a given bound radius, and list a room's fixtures in order.
 */
#include "RoomUtilities.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
NiNodePtr NamedNode(const char* pcName)
{
    NiNodePtr spNode = new NiNode;
    spNode->SetName(pcName);
    return spNode;
}

// Update runs before returning so that the room's bound includes the content's radius, which the
// sort compares.
NiRoomPtr RoomOfRadius(const char* pcName, float fRadius)
{
    NiRoomPtr spRoom = new NiRoom;
    spRoom->SetName(pcName);
    NiAVObjectPtr spContent = new NiAVObject;
    spContent->SetModelBound(NiBound(NiPoint3::ZERO, fRadius));
    spRoom->AttachChild(spContent);
    spRoom->Update(0.0f);
    return spRoom;
}

std::vector<NiAVObject*> FixturesOf(const NiRoom* pkRoom)
{
    std::vector<NiAVObject*> kFixtures;
    // Fixtures are read in list order, so tests can check the order InitRoom leaves them in.
    for (NiTListIterator kPos = pkRoom->GetFixtures().GetHeadPos(); kPos;)
        kFixtures.push_back(pkRoom->GetFixtures().GetNext(kPos));
    return kFixtures;
}

class RoomUtilitiesTest : public CapturingLoggerTest
{
};
} // namespace

TEST_F(RoomUtilitiesTest, RoomNodeNamesCompareExactly)
{
    EXPECT_STREQ(GetRoomNodeName(ROOM_NODE_DYNAMIC), "dynamic");
    EXPECT_STREQ(GetRoomNodeName(ROOM_NODE_STATIC), "static");
    EXPECT_STREQ(GetRoomNodeName(ROOM_NODE_DECALS), "decals");
    // The match is case-sensitive: "Static" is not the static node until MakeRoomNode renames it.
    NiNodePtr spNode = NamedNode("Static");
    EXPECT_FALSE(IsRoomNode(spNode, ROOM_NODE_STATIC));
    MakeRoomNode(spNode, ROOM_NODE_STATIC);
    EXPECT_STREQ(spNode->GetName(), "static");
    EXPECT_TRUE(IsRoomNode(spNode, ROOM_NODE_STATIC));
    EXPECT_FALSE(IsRoomNode(spNode, ROOM_NODE_DECALS));
    // Objects that are not an NiNode are never room nodes, and neither is null.
    EXPECT_FALSE(IsRoomNode(NiAVObjectPtr(new NiAVObject), ROOM_NODE_STATIC));
    EXPECT_FALSE(IsRoomNode(nullptr, ROOM_NODE_STATIC));

    // The slot decides, not the name.
    NiRoomPtr spRoom = new NiRoom;
    // Slot 0 holds a plain object and slot 2 is empty, so only slot 1 answers, whatever its name.
    spRoom->SetAt(0, NiAVObjectPtr(new NiAVObject));
    spRoom->SetAt(1, NamedNode("whatever"));
    EXPECT_EQ(GetRoomNode(spRoom, ROOM_NODE_DYNAMIC), nullptr);
    EXPECT_EQ(GetRoomNode(spRoom, ROOM_NODE_STATIC), spRoom->GetAt(1));
    EXPECT_EQ(GetRoomNode(spRoom, ROOM_NODE_DECALS), nullptr);
    EXPECT_EQ(GetRoomNode(nullptr, ROOM_NODE_STATIC), nullptr);
}

TEST_F(RoomUtilitiesTest, InitRoomRepairsItsThreeNodesAndMakesThemTheFixtures)
{
    NiRoomPtr spRoom = new NiRoom;
    spRoom->SetName("Hall");
    NiNodePtr spStatic = NamedNode("Static");
    NiAVObjectPtr spMesh = new NiAVObject;
    NiNodePtr spDynamic = NamedNode("DYNAMIC");
    NiAVObjectPtr spOldFixture = new NiAVObject;
    // Before InitRoom, slot 0 holds the static node in the wrong case, slot 1 a mesh, slot 2
    // nothing, and slot 3 the dynamic node in upper case. The fixtures include a stray object, a
    // null and the mesh.
    spRoom->SetAt(0, spStatic);
    spRoom->SetAt(1, spMesh);
    spRoom->SetAt(3, spDynamic);
    spRoom->AttachFixture(spOldFixture);
    spRoom->AttachFixture(nullptr);
    spRoom->AttachFixture(spMesh);

    InitRoom(spRoom);
    // Each room node moves to its slot and is renamed, and a new empty decals node fills slot 2.
    // The mesh it displaced goes to slot 3 and stays a child of the room.
    EXPECT_EQ(spRoom->GetAt(0), spDynamic);
    EXPECT_STREQ(spDynamic->GetName(), "dynamic");
    EXPECT_EQ(spRoom->GetAt(1), spStatic);
    EXPECT_STREQ(spStatic->GetName(), "static");
    NiNode* pkDecals = NiDynamicCast(NiNode, spRoom->GetAt(2));
    ASSERT_NE(pkDecals, nullptr);
    EXPECT_STREQ(pkDecals->GetName(), "decals");
    EXPECT_EQ(pkDecals->GetArrayCount(), 0u);
    EXPECT_EQ(spRoom->GetAt(3), spMesh);
    EXPECT_EQ(spRoom->GetArrayCount(), 4u);
    EXPECT_EQ(spMesh->GetParent(), spRoom);
    // The old fixtures are dropped and replaced by the three room nodes in the order dynamic,
    // decals, static, which is not their slot order.
    EXPECT_EQ(FixturesOf(spRoom), (std::vector<NiAVObject*>{spDynamic, pkDecals, spStatic}));

    // A room with no walls gets one dummy wall and one warning naming the room.
    ASSERT_EQ(spRoom->GetWallCount(), 1u);
    EXPECT_EQ(spRoom->GetWall(0).m_kModelPlane, NiPlane(NiPoint3(0.0f, 1.0f, 0.0f), 10000.0f));
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Warning(0, 0, "Room Hall has no walls, generating dummy wall...\n")});

    // A second pass finds everything in place.
    GetLogger().Clear();
    InitRoom(spRoom);
    EXPECT_EQ(spRoom->GetAt(0), spDynamic);
    EXPECT_EQ(spRoom->GetAt(2), pkDecals);
    EXPECT_EQ(spRoom->GetAt(3), spMesh);
    EXPECT_EQ(spRoom->GetWallCount(), 1u);
    EXPECT_EQ(FixturesOf(spRoom), (std::vector<NiAVObject*>{spDynamic, pkDecals, spStatic}));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(RoomUtilitiesTest, InitRoomAppendsWhatItDisplacesFromAnEmptyRoomsSlots)
{
    NiRoomPtr spRoom = new NiRoom;
    NiAVObjectPtr spMesh = new NiAVObject;
    spMesh->SetName("mesh");
    spRoom->AttachChild(spMesh);
    spRoom->AddWall();
    // The mesh starts in slot 0 and ends in slot 3, behind the three new room nodes. The room
    // already has a wall, so nothing is logged.
    InitRoom(spRoom);
    ASSERT_EQ(spRoom->GetArrayCount(), 4u);
    for (unsigned int ui = 0; ui < 3; ++ui)
        EXPECT_TRUE(IsRoomNode(spRoom->GetAt(ui), static_cast<eRoomNodes>(ui)));
    EXPECT_EQ(spRoom->GetAt(3), spMesh);
    EXPECT_EQ(spRoom->GetWallCount(), 1u);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(RoomUtilitiesTest, GetParentRoomReportsTheDynamicOrStaticNodeOnTheWay)
{
    NiNodePtr spWorld = NamedNode("world");
    NiRoomPtr spRoom = new NiRoom;
    spWorld->AttachChild(spRoom);
    InitRoom(spRoom);
    GetLogger().Clear();
    NiAVObjectPtr spStaticMesh = new NiAVObject;
    NiAVObjectPtr spDecal = new NiAVObject;
    NiAVObjectPtr spOutside = new NiAVObject;
    NiNodePtr spDeep = NamedNode("deep");
    GetRoomNode(spRoom, ROOM_NODE_STATIC)->AttachChild(spStaticMesh);
    GetRoomNode(spRoom, ROOM_NODE_DECALS)->AttachChild(spDecal);
    GetRoomNode(spRoom, ROOM_NODE_DYNAMIC)->AttachChild(spDeep);
    spWorld->AttachChild(spOutside);

    // pkNode starts non-null so that every write to it shows. It reports the dynamic or static
    // node passed on the way up, and null when the path runs through the decals node or through no
    // room node.
    NiNode* pkNode = spWorld;
    EXPECT_EQ(GetParentRoom(spStaticMesh, &pkNode), spRoom);
    EXPECT_EQ(pkNode, GetRoomNode(spRoom, ROOM_NODE_STATIC));
    EXPECT_EQ(GetParentRoom(spDeep, &pkNode), spRoom);
    EXPECT_EQ(pkNode, GetRoomNode(spRoom, ROOM_NODE_DYNAMIC));
    EXPECT_EQ(GetParentRoom(spDecal, &pkNode), spRoom);
    EXPECT_EQ(pkNode, nullptr);
    pkNode = spWorld;
    // The room counts as its own parent room, and no room node lies on that path.
    EXPECT_EQ(GetParentRoom(spRoom, &pkNode), spRoom);
    EXPECT_EQ(pkNode, nullptr);
    pkNode = spWorld;
    // An object outside every room gives null both as the result and in pkNode.
    EXPECT_EQ(GetParentRoom(spOutside, &pkNode), nullptr);
    EXPECT_EQ(pkNode, nullptr);
    pkNode = spWorld;
    EXPECT_EQ(GetParentRoom(nullptr, &pkNode), nullptr);
    EXPECT_EQ(pkNode, nullptr);
}

TEST_F(RoomUtilitiesTest, SortsRoomsLargestFirstAndWarnsAboutHugeOnes)
{
    NiRoomGroupPtr spGroup = new NiRoomGroup;
    NiRoomPtr spSmall = RoomOfRadius("small", 5.0f);
    NiRoomPtr spLarge = RoomOfRadius("large", 50.0f);
    NiRoomPtr spMiddle = RoomOfRadius("middle", 20.0f);
    spGroup->AttachRoom(spSmall);
    spGroup->AttachRoom(spLarge);
    spGroup->AttachRoom(spMiddle);

    // The threshold is 30, so only the room of radius 50 warns. All three rooms are reordered and
    // stay children of the group.
    SortRoomsInRoomGroup(spGroup, 30.0f);
    std::vector<NiRoom*> kOrder;
    for (NiTListIterator kPos = spGroup->GetRooms().GetHeadPos(); kPos;)
        kOrder.push_back(spGroup->GetRooms().GetNext(kPos));
    EXPECT_EQ(kOrder, (std::vector<NiRoom*>{spLarge, spMiddle, spSmall}));
    for (NiRoom* pkRoom : kOrder)
        EXPECT_EQ(pkRoom->GetParent(), spGroup);
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{
                  Warning(0, 1, "\nRoom large is very large (radius 50.0m) - this room may be invalid\n\n")});
}

TEST_F(RoomUtilitiesTest, DepthInfoKeepsTheSmallestHopsAndDistanceSeparately)
{
    NiTMap<NiRoom*, RoomDepthInfo> kMap;
    NiRoomPtr spRoom = new NiRoom;
    NiRoomPtr spOther = new NiRoom;
    // Hops and distance are kept as separate minimums. (10, 3) followed by (4, 5) leaves 3 hops
    // and distance 4, a pair that was never added together.
    RoomDepthInfo::AddRoom(kMap, spRoom, 10.0f, 3);
    RoomDepthInfo::AddRoom(kMap, spRoom, 4.0f, 5);
    RoomDepthInfo::AddRoom(kMap, spOther, 7.5f, 1);
    RoomDepthInfo kInfo;
    ASSERT_TRUE(kMap.GetAt(spRoom, kInfo));
    EXPECT_EQ(kInfo.GetPortalHops(), 3u);
    EXPECT_EQ(kInfo.GetDistance(), 4.0f);
    ASSERT_TRUE(kMap.GetAt(spOther, kInfo));
    EXPECT_EQ(kInfo.GetPortalHops(), 1u);
    EXPECT_EQ(kInfo.GetDistance(), 7.5f);

    // Assigning 0 leaves the entry as it was, while copy assignment carries the values across.
    kInfo = 0;
    EXPECT_EQ(kInfo.GetPortalHops(), 1u) << "assigning 0 changes nothing";
    RoomDepthInfo kCopy;
    kCopy = kInfo;
    EXPECT_EQ(kCopy.GetDistance(), 7.5f);
}

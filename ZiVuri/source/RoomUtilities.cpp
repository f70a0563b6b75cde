/*
 * Prepares portal rooms and room groups. InitRoom gives a room a dummy wall when it has none,
 * makes child slots 0 to 2 hold the "dynamic", "static" and "decals" nodes, and then rebuilds the
 * fixture list from those nodes. SortRoomsInRoomGroup reorders a group's rooms by world bound
 * radius. The other functions use the eRoomNodes value both as the child slot and as the index
 * into the name table, and find the room that holds an object.
 */
#include "RoomUtilities.h"

#include "Logger.h"
#include "platform/AsciiNames.h"

#include <NiPlane.h>
#include <NiPoint3.h>
#include <NiTPointerList.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace korvo
{
namespace
{
// The order must follow eRoomNodes, since GetRoomNodeName, GetRoomNode and InitRoom use the enum
// value as the index and as the child slot.
const char* const ROOM_NODE_NAMES[] = {"dynamic", "static", "decals"};
const unsigned int ROOM_NODE_COUNT = 3;
// Plane constant of the generated wall, whose normal is UNIT_Y.
const float DUMMY_WALL_CONSTANT = 10000.0f;

const char* PrintableName(const NiObjectNET* pkObject)
{
    return pkObject->GetName() ? pkObject->GetName() : "(null)";
}

void AddDummyWall(NiRoom* pkRoom)
{
    Logger::LogWarn(0, 0, "Room %s has no walls, generating dummy wall...\n", PrintableName(pkRoom));
    NiRoom::Wall* pkWall = pkRoom->GetWallArray().AddNew();
    // If the wall array yields no new wall, the room stays without walls after the warning.
    if (!pkWall)
        return;
    pkWall->m_kModelPlane.SetNormal(NiPoint3::UNIT_Y);
    pkWall->m_kModelPlane.SetConstant(DUMMY_WALL_CONSTANT);
}

// Makes child slot k hold an object named exactly as room node k: a name fixed in case, a later child of
// that name swapped into the slot, or a new empty node (the slot's former occupant appended).
void PlaceRoomNode(NiRoom* pkRoom, unsigned int k)
{
    const char* pcWanted = ROOM_NODE_NAMES[k];
    NiAVObject* pkOccupant = pkRoom->GetAt(k);
    const char* pcName = pkOccupant ? pkOccupant->GetName() : nullptr;
    if (pcName && platform::EqualsNoCase(pcName, pcWanted))
    {
        if (std::strcmp(pcName, pcWanted) != 0)
            pkOccupant->SetName(pcWanted);
        return;
    }

    // The search starts past slot k, so slots placed by earlier calls are not disturbed.
    for (unsigned int j = k + 1; j < pkRoom->GetArrayCount(); ++j)
    {
        NiAVObject* pkCandidate = pkRoom->GetAt(j);
        if (!pkCandidate || !pkCandidate->GetName() ||
            !platform::EqualsNoCase(pkCandidate->GetName(), pcWanted))
            continue;
        if (std::strcmp(pkCandidate->GetName(), pcWanted) != 0)
            pkCandidate->SetName(pcWanted);
        // Both children are detached into smart pointers before being set back, so neither is
        // released during the swap; an empty slot k leaves slot j empty.
        NiAVObjectPtr spFormer = pkRoom->DetachChildAt(k);
        NiAVObjectPtr spFound = pkRoom->DetachChildAt(j);
        if (spFormer)
            pkRoom->SetAt(j, spFormer);
        pkRoom->SetAt(k, spFound);
        return;
    }

    // If the new node cannot be allocated, slot k keeps its current occupant.
    NiNodePtr spNode = new (std::nothrow) NiNode(0);
    if (!spNode)
        return;
    spNode->SetName(pcWanted);
    NiAVObjectPtr spFormer = pkRoom->DetachChildAt(k);
    pkRoom->SetAt(k, spNode);
    if (spFormer)
        pkRoom->AttachChild(spFormer, false);
}
} // namespace

const char* GetRoomNodeName(eRoomNodes eNode)
{
    unsigned int uiIndex = static_cast<unsigned int>(eNode);
    return uiIndex < ROOM_NODE_COUNT ? ROOM_NODE_NAMES[uiIndex] : nullptr;
}

bool IsRoomNode(const NiAVObject* pkObject, eRoomNodes eNode)
{
    const char* pcWanted = GetRoomNodeName(eNode);
    return pkObject && pkObject->GetName() && pcWanted && std::strcmp(pkObject->GetName(), pcWanted) == 0;
}

void MakeRoomNode(NiAVObject* pkObject, eRoomNodes eNode)
{
    if (pkObject && GetRoomNodeName(eNode))
        pkObject->SetName(GetRoomNodeName(eNode));
}

NiNode* GetRoomNode(const NiNode* pkRoom, eRoomNodes eNode)
{
    if (!pkRoom)
        return nullptr;
    return NiDynamicCast(NiNode, pkRoom->GetAt(static_cast<unsigned int>(eNode)));
}

NiRoom* GetParentRoom(NiAVObject* pkObject, NiNode** ppkNode)
{
    if (ppkNode)
        *ppkNode = nullptr;
    // Ends as the room's direct child on the way up, or stays null when pkObject is itself the
    // room.
    NiAVObject* pkChildOnTheWay = nullptr;
    NiAVObject* pkWalk = pkObject;
    while (pkWalk && !NiIsKindOf(NiRoom, pkWalk))
    {
        pkChildOnTheWay = pkWalk;
        pkWalk = pkWalk->GetParent();
    }
    if (!pkWalk)
        return nullptr;
    NiNode* pkNode = NiDynamicCast(NiNode, pkChildOnTheWay);
    // Only a dynamic or static room node is reported; anything else under the room, a decals node
    // included, leaves *ppkNode null.
    if (ppkNode && pkNode && (IsRoomNode(pkNode, ROOM_NODE_DYNAMIC) || IsRoomNode(pkNode, ROOM_NODE_STATIC)))
        *ppkNode = pkNode;
    return static_cast<NiRoom*>(pkWalk);
}

void InitRoom(NiRoom* pkRoom)
{
    if (!pkRoom)
        return;
    // Keeps the room alive while its children and fixtures are detached and reattached.
    NiRoomPtr spHold = pkRoom;
    if (pkRoom->GetWallArray().GetSize() == 0)
        AddDummyWall(pkRoom);

    for (unsigned int k = 0; k < ROOM_NODE_COUNT; ++k)
        PlaceRoomNode(pkRoom, k);

    NiNodePtr aspNodes[ROOM_NODE_COUNT];
    for (unsigned int k = 0; k < ROOM_NODE_COUNT; ++k)
        aspNodes[k] = NiDynamicCast(NiNode, pkRoom->GetAt(k));

    // The old fixtures stay alive until the nodes are back in place; a null entry is just removed.
    NiTPointerList<NiAVObjectPtr> kOldFixtures;
    // Each pass takes the current head, so the loop ends only once DetachFixture has removed every
    // entry.
    while (pkRoom->GetFixtures().GetSize() != 0)
    {
        NiAVObject* pkFixture = pkRoom->GetFixtures().GetHead();
        if (pkFixture)
            kOldFixtures.AddTail(pkFixture);
        pkRoom->DetachFixture(pkFixture);
    }

    // Fixtures are attached in the order dynamic, decals, static; a slot that holds no NiNode adds
    // no fixture.
    const eRoomNodes aeFixtureOrder[] = {ROOM_NODE_DYNAMIC, ROOM_NODE_DECALS, ROOM_NODE_STATIC};
    for (eRoomNodes eNode : aeFixtureOrder)
    {
        if (aspNodes[eNode])
            pkRoom->AttachFixture(aspNodes[eNode]);
    }

    for (unsigned int k = 0; k < ROOM_NODE_COUNT; ++k)
    {
        // Each captured node goes back into its slot, and whatever SetAt displaces is attached
        // again as a child instead of being dropped.
        NiAVObjectPtr spFormer = pkRoom->SetAt(k, aspNodes[k]);
        if (spFormer)
            pkRoom->AttachChild(spFormer, true);
    }
    pkRoom->CompactChildArray();
}

void SortRoomsInRoomGroup(NiRoomGroup* pkRoomGroup, float fMaxRadius)
{
    if (!pkRoomGroup)
        return;
    pkRoomGroup->UpdateNodeBound();
    std::vector<NiRoomPtr> kRooms;
    try
    {
        // Reserving the full count up front means the push_back calls below do not reallocate.
        kRooms.reserve(pkRoomGroup->GetRooms().GetSize());
    }
    catch (const std::bad_alloc&)
    {
        // Without room for the list the group stays as it is.
        return;
    }
    for (NiTListIterator kPos = pkRoomGroup->GetRooms().GetHeadPos(); kPos;)
    {
        NiRoom* pkRoom = pkRoomGroup->GetRooms().GetNext(kPos);
        float fRadius = pkRoom->GetWorldBound().GetRadius();
        if (fRadius > fMaxRadius)
            Logger::LogWarn(0, 1, "\nRoom %s is very large (radius %0.1fm) - this room may be invalid\n\n",
                            PrintableName(pkRoom), static_cast<double>(fRadius));
        kRooms.push_back(pkRoom);
    }
    // All rooms are detached and then reattached in sorted order; kRooms holds references, so none
    // is released in between.
    for (NiRoom* pkRoom : kRooms)
        pkRoomGroup->DetachRoom(pkRoom);
    // Largest radius first, and stable: radii 5, 20, 5 in list order come back as 20 followed by
    // the two 5s in their old order.
    std::stable_sort(kRooms.begin(), kRooms.end(),
                     [](const NiRoomPtr& spA, const NiRoomPtr& spB)
                     { return spA->GetWorldBound().GetRadius() > spB->GetWorldBound().GetRadius(); });
    for (NiRoom* pkRoom : kRooms)
        pkRoomGroup->AttachRoom(pkRoom);
}
} // namespace korvo

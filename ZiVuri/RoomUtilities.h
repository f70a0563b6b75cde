#pragma once

#include "RoomDepthInfo.h"
#include "ZiVuriExport.h"

#include <NiAVObject.h>
#include <NiNode.h>
#include <NiRoom.h>
#include <NiRoomGroup.h>

namespace korvo
{
// The three child nodes of an initialised room: the value is the child slot.
enum eRoomNodes
{
    ROOM_NODE_DYNAMIC = 0,
    ROOM_NODE_STATIC = 1,
    ROOM_NODE_DECALS = 2
};

// "dynamic", "static" or "decals".
ZIVURI_API const char* GetRoomNodeName(eRoomNodes eNode);
// True when the object's name is exactly the room node's name.
ZIVURI_API bool IsRoomNode(const NiAVObject* pkObject, eRoomNodes eNode);
ZIVURI_API void MakeRoomNode(NiAVObject* pkObject, eRoomNodes eNode);
// The room's child in the room node's slot, if it is a node.
ZIVURI_API NiNode* GetRoomNode(const NiNode* pkRoom, eRoomNodes eNode);
// The room that the object lies in (null for none), and through ppkNode the room's "dynamic" or
// "static" node on the way up (null otherwise).
ZIVURI_API NiRoom* GetParentRoom(NiAVObject* pkObject, NiNode** ppkNode);
// Gives the room a wall if it has none, and its three room nodes in slots 0 to 2, which become its only
// fixtures.
ZIVURI_API void InitRoom(NiRoom* pkRoom);
// Orders the group's rooms by the radius of their world bounds, largest first, warning about rooms
// larger than fMaxRadius.
ZIVURI_API void SortRoomsInRoomGroup(NiRoomGroup* pkRoomGroup, float fMaxRadius);
} // namespace korvo

/*
 * Implements a node that keeps an ordered list of rooms, each of which AttachRoom also makes one
 * of its children. AttachRoom and DetachRoom change the list and the child set together. Cloning
 * rebuilds the list from the clones of the rooms. Streaming saves the rooms as link ids;
 * LoadBinary keeps their count and LinkObject resolves them.
 */
#include "NiRoomGroup.h"

#include "NiCloningProcess.h"
#include "NiStream.h"

#include <new>

NiImplementRTTI(NiRoomGroup, NiNode);

NiRoomGroup::NiRoomGroup() = default;

NiRoomGroup::~NiRoomGroup() = default;

NiObject* NiRoomGroup::CreateObject()
{
    return new (std::nothrow) NiRoomGroup;
}

void NiRoomGroup::AttachRoom(NiRoom* pkRoom)
{
    // Null and rooms already in the list are ignored, so no room is listed twice.
    if (!pkRoom || m_kRooms.FindPos(pkRoom))
        return;
    // A room that is a child already keeps its slot.
    if (pkRoom->GetParent() != this)
        AttachChild(pkRoom);
    // The room is listed only if it really became a child, so AttachRoom lists only rooms parented
    // here.
    if (pkRoom->GetParent() == this)
        m_kRooms.AddTail(pkRoom);
}

void NiRoomGroup::DetachRoom(NiRoom* pkRoom)
{
    if (!pkRoom)
        return;
    // Holds a reference for the rest of the call, so the room stays alive between leaving the list
    // and leaving the children.
    NiRoomPtr spHold = pkRoom;
    // Only a listed room is detached as a child; a child that is not in the list stays attached.
    if (m_kRooms.Remove(pkRoom))
        DetachChild(pkRoom);
}

NiObject* NiRoomGroup::CreateClone(NiCloningProcess& kCloning)
{
    NiRoomGroup* pkClone = new (std::nothrow) NiRoomGroup;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiRoomGroup::ProcessClone(NiCloningProcess& kCloning)
{
    NiNode::ProcessClone(kCloning);
    NiRoomGroup* pkClone = NiDynamicCast(NiRoomGroup, kCloning.GetClone(this));
    if (!pkClone)
        return;
    // A room without a clone gives a null cast, which AttachRoom ignores.
    for (NiTListIterator kPos = m_kRooms.GetHeadPos(); kPos;)
        pkClone->AttachRoom(NiDynamicCast(NiRoom, kCloning.GetClone(m_kRooms.GetNext(kPos))));
}

void NiRoomGroup::LoadBinary(NiStream& kStream)
{
    NiNode::LoadBinary(kStream);
    // Only the count is kept; the ids are resolved in LinkObject.
    m_uiStreamRoomCount = kStream.ReadLinkIDs();
}

void NiRoomGroup::LinkObject(NiStream& kStream)
{
    NiNode::LinkObject(kStream);
    for (unsigned int ui = 0; ui < m_uiStreamRoomCount; ++ui)
    {
        // Only the group's own children: the list must not hold anything above the group.
        NiRoom* pkRoom = NiDynamicCast(NiRoom, kStream.GetObjectFromLinkID());
        if (pkRoom && pkRoom->GetParent() == this)
            AttachRoom(pkRoom);
    }
    // Reset so that a later link pass reads no stale count.
    m_uiStreamRoomCount = 0;
}

void NiRoomGroup::SaveBinary(NiStream& kStream)
{
    NiNode::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kRooms.GetSize()));
    for (NiTListIterator kPos = m_kRooms.GetHeadPos(); kPos;)
        kStream.SaveLinkID(m_kRooms.GetNext(kPos));
}

bool NiRoomGroup::IsEqual(NiObject* pkObject)
{
    // Rooms are compared by count only.
    return NiNode::IsEqual(pkObject) &&
           m_kRooms.GetSize() == static_cast<NiRoomGroup*>(pkObject)->m_kRooms.GetSize();
}

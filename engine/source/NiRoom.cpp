/*
 * Implements a scene node that holds a list of walls, each a plane in model space, and a list of
 * fixture objects. UpdateWorldData carries every wall plane into world space once the node's own
 * transforms are updated. Cloning copies the walls in CopyMembers and only later, in ProcessClone,
 * maps each fixture to its clone when one exists. Streaming writes the walls as normal and
 * constant, followed by the fixture link ids. LoadBinary keeps only the fixture count, LinkObject
 * resolves the ids, and PostLinkObject drops any fixture that does not sit below the room.
 */
#include "NiRoom.h"

#include "NiCloningProcess.h"
#include "NiStream.h"

#include <new>

NiImplementRTTI(NiRoom, NiNode);

NiRoom::NiRoom() = default;

NiRoom::~NiRoom() = default;

NiObject* NiRoom::CreateObject()
{
    return new (std::nothrow) NiRoom;
}

// Appends a default wall and returns its address, or returns null when the append throws for lack
// of memory.
NiRoom::Wall* NiRoom::WallArray::AddNew()
{
    try
    {
        m_kWalls.emplace_back();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    return &m_kWalls.back();
}

void NiRoom::AttachFixture(NiAVObject* pkFixture)
{
    m_kFixtures.AddTail(pkFixture);
}

void NiRoom::DetachFixture(NiAVObject* pkFixture)
{
    m_kFixtures.Remove(pkFixture);
}

void NiRoom::UpdateWorldData()
{
    // The base update comes first, since each wall plane is derived from the fresh world transform
    // m_kWorld.
    NiNode::UpdateWorldData();
    for (Wall& kWall : m_kWalls)
    {
        const NiPoint3& kNormal = kWall.m_kModelPlane.m_kNormal;
        float fSqrLength = kNormal.SqrLength();
        // A point on the model plane n·x = c is n·c/|n|². For example, normal (0,0,2) with
        // constant 4 gives (0,0,2), and 2·2 = 4 checks. A zero normal falls back to the origin
        // rather than dividing by zero.
        NiPoint3 kPoint =
            fSqrLength > 0.0f ? kNormal * (kWall.m_kModelPlane.m_fConstant / fSqrLength) : NiPoint3::ZERO;
        // The normal takes only the rotation, while the point takes the full transform, and the
        // world plane is rebuilt from the two.
        NiPoint3 kWorldNormal = m_kWorld.m_Rotate * kNormal;
        kWall.m_kWorldPlane = NiPlane(kWorldNormal, m_kWorld * kPoint);
    }
}

NiObject* NiRoom::CreateClone(NiCloningProcess& kCloning)
{
    NiRoom* pkClone = new (std::nothrow) NiRoom;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiRoom::CopyMembers(NiRoom* pkDest, NiCloningProcess& kCloning)
{
    NiNode::CopyMembers(pkDest, kCloning);
    // Clears the destination's walls first, so copying into an object that already had walls does
    // not append to them.
    pkDest->m_kWalls.RemoveAll();
    for (const Wall& kWall : m_kWalls)
    {
        Wall* pkWall = pkDest->m_kWalls.AddNew();
        // Stops on allocation failure, leaving the clone with the walls copied so far.
        if (!pkWall)
            break;
        *pkWall = kWall;
    }
}

void NiRoom::ProcessClone(NiCloningProcess& kCloning)
{
    NiNode::ProcessClone(kCloning);
    // Fixtures cloned with the room are the copy's fixtures; others are shared.
    NiRoom* pkClone = NiDynamicCast(NiRoom, kCloning.GetClone(this));
    // Null when this room was not cloned in the process, and then there is no copy to give
    // fixtures to.
    if (!pkClone)
        return;
    for (NiTListIterator kPos = m_kFixtures.GetHeadPos(); kPos;)
    {
        NiAVObject* pkFixture = m_kFixtures.GetNext(kPos);
        NiAVObject* pkFixtureClone = NiDynamicCast(NiAVObject, kCloning.GetClone(pkFixture));
        pkClone->AttachFixture(pkFixtureClone ? pkFixtureClone : pkFixture);
    }
}

void NiRoom::LoadBinary(NiStream& kStream)
{
    NiNode::LoadBinary(kStream);
    std::uint32_t uiWallCount = 0;
    // 16 bytes per wall, a normal and a constant. When ReadCount refuses the count, the load
    // returns before the existing walls are cleared.
    if (!kStream.ReadCount(uiWallCount, 16))
        return;
    m_kWalls.RemoveAll();
    for (std::uint32_t ui = 0; ui < uiWallCount; ++ui)
    {
        Wall* pkWall = AddWall();
        // A failed allocation ends the read part way, leaving the remaining wall data and the
        // fixture ids unread.
        if (!pkWall)
            return;
        NiStreamLoadBinary(kStream, pkWall->m_kModelPlane.m_kNormal);
        NiStreamLoadBinary(kStream, pkWall->m_kModelPlane.m_fConstant);
    }
    // Only the number of fixture ids is kept here; LinkObject reads that many objects once all
    // objects exist.
    m_uiStreamFixtureCount = kStream.ReadLinkIDs();
}

void NiRoom::LinkObject(NiStream& kStream)
{
    NiNode::LinkObject(kStream);
    for (unsigned int ui = 0; ui < m_uiStreamFixtureCount; ++ui)
    {
        // Links that do not resolve to an NiAVObject are skipped, so a room may end with fewer
        // fixtures than were saved.
        NiAVObject* pkFixture = NiDynamicCast(NiAVObject, kStream.GetObjectFromLinkID());
        if (pkFixture)
            AttachFixture(pkFixture);
    }
    // Reset so that a later link pass reads no stale count.
    m_uiStreamFixtureCount = 0;
}

void NiRoom::PostLinkObject(NiStream& kStream)
{
    NiNode::PostLinkObject(kStream);
    // A loaded room keeps only fixtures below it: the room itself or one above it would hold the room that
    // holds it.
    for (NiTListIterator kPos = m_kFixtures.GetHeadPos(); kPos;)
    {
        const NiAVObject* pkFixture = m_kFixtures.Get(kPos);
        const NiAVObject* pkWalk = pkFixture ? pkFixture->GetParent() : nullptr;
        // Walks up from the fixture's parent and ends on this room only for a descendant. A null
        // fixture starts the walk at null, so it is removed too.
        while (pkWalk && pkWalk != this)
            pkWalk = pkWalk->GetParent();
        if (pkWalk)
            kPos = m_kFixtures.GetNextPos(kPos);
        else
            m_kFixtures.RemovePos(kPos);
    }
}

bool NiRoom::RegisterStreamables(NiStream& kStream)
{
    if (!NiNode::RegisterStreamables(kStream))
        return false;
    // Each fixture is registered so that it has a link id for SaveBinary even when it is not
    // reached through the children.
    for (NiTListIterator kPos = m_kFixtures.GetHeadPos(); kPos;)
    {
        NiAVObject* pkFixture = m_kFixtures.GetNext(kPos);
        if (pkFixture)
            pkFixture->RegisterStreamables(kStream);
    }
    return true;
}

void NiRoom::SaveBinary(NiStream& kStream)
{
    NiNode::SaveBinary(kStream);
    // Same order that LoadBinary reads: wall count, each wall's normal and constant, then the
    // fixture count and one link id per fixture.
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kWalls.GetSize()));
    for (const Wall& kWall : m_kWalls)
    {
        NiStreamSaveBinary(kStream, kWall.m_kModelPlane.m_kNormal);
        NiStreamSaveBinary(kStream, kWall.m_kModelPlane.m_fConstant);
    }
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kFixtures.GetSize()));
    for (NiTListIterator kPos = m_kFixtures.GetHeadPos(); kPos;)
        kStream.SaveLinkID(m_kFixtures.GetNext(kPos));
}

bool NiRoom::IsEqual(NiObject* pkObject)
{
    if (!NiNode::IsEqual(pkObject))
        return false;
    NiRoom* pkOther = static_cast<NiRoom*>(pkObject);
    // Fixtures are compared by count only; walls are compared plane by plane in order.
    if (m_kWalls.GetSize() != pkOther->m_kWalls.GetSize() ||
        m_kFixtures.GetSize() != pkOther->m_kFixtures.GetSize())
        return false;
    for (unsigned int ui = 0; ui < m_kWalls.GetSize(); ++ui)
    {
        if (m_kWalls.GetAt(ui)->m_kModelPlane != pkOther->m_kWalls.GetAt(ui)->m_kModelPlane)
            return false;
    }
    return true;
}

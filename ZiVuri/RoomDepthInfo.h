#pragma once

#include "ZiVuriExport.h"

#include <NiRoom.h>
#include <NiTMap.h>

namespace korvo
{
// The fewest portal hops and the shortest distance at which a search through the portals reached a
// room. The two are minimised separately, so a pair may come from two different visits.
class ZIVURI_API RoomDepthInfo
{
public:
    RoomDepthInfo() = default;
    RoomDepthInfo(unsigned int uiPortalHops, float fDistance)
        : m_uiPortalHops(uiPortalHops), m_fDistance(fDistance)
    {
    }
    // For containers that make values from 0; the members keep their defaults.
    RoomDepthInfo(int) {}
    RoomDepthInfo(const RoomDepthInfo&) = default;
    RoomDepthInfo& operator=(const RoomDepthInfo&) = default;
    // Leaves both members as they are.
    RoomDepthInfo& operator=(int) { return *this; }

    unsigned int GetPortalHops() const { return m_uiPortalHops; }
    float GetDistance() const { return m_fDistance; }

    // Records a visit of the room: a new entry, or each member lowered to the new value if it is smaller.
    static void AddRoom(NiTMap<NiRoom*, RoomDepthInfo>& kMap, NiRoom* pkRoom, float fDistance,
                        unsigned int uiPortalHops);

    unsigned int m_uiPortalHops = 0;
    float m_fDistance = 0.0f;
};
} // namespace korvo

/*
 * Records, for each room in a map, the fewest portal hops and the shortest distance seen across
 * calls.
 */
#include "RoomDepthInfo.h"

namespace korvo
{
void RoomDepthInfo::AddRoom(NiTMap<NiRoom*, RoomDepthInfo>& kMap, NiRoom* pkRoom, float fDistance,
                            unsigned int uiPortalHops)
{
    RoomDepthInfo kInfo;
    if (!kMap.GetAt(pkRoom, kInfo))
    {
        kMap.SetAt(pkRoom, RoomDepthInfo(uiPortalHops, fDistance));
        return;
    }
    // Each field keeps its own minimum, so (2 hops, 5.0) followed by (1 hop, 8.0) stores (1 hop,
    // 5.0).
    kMap.SetAt(pkRoom,
               RoomDepthInfo(uiPortalHops < kInfo.m_uiPortalHops ? uiPortalHops : kInfo.m_uiPortalHops,
                             fDistance < kInfo.m_fDistance ? fDistance : kInfo.m_fDistance));
}
} // namespace korvo

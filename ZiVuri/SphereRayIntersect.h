#pragma once

#include "ZiVuriExport.h"

#include <NiBound.h>
#include <NiPoint3.h>

namespace korvo::math
{
// Tests the segment from kOrigin to kOrigin + kDirection against a sphere. On a hit strictly inside the
// segment, fT receives the parameter of the first crossing (an origin inside the sphere gives the exit);
// the hit point is kOrigin + kDirection * fT. fT is written only on a hit.
ZIVURI_API bool SphereRayIntersect(const NiBound& kSphere, const NiPoint3& kOrigin,
                                   const NiPoint3& kDirection, float& fT);
} // namespace korvo::math

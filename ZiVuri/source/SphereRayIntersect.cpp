#include "SphereRayIntersect.h"

#include <cmath>

namespace korvo::math
{
namespace
{
const float FLOAT_EPSILON = 1.1920929e-07f;
// The float just below 1: a hit at the very end of the segment does not count.
const float SEGMENT_END = 0.99999988f;
} // namespace

bool SphereRayIntersect(const NiBound& kSphere, const NiPoint3& kOrigin, const NiPoint3& kDirection,
                        float& fT)
{
    const NiPoint3 kOffset = kOrigin - kSphere.m_kCenter;
    const float fA = kDirection * kDirection;
    const float fB = 2.0f * (kOffset * kDirection);
    const float fClosest = -fB * (1.0f / (2.0f * fA));
    const float fRadius = kSphere.m_fRadius;
    const float fDiscriminant = fClosest * fClosest - (kOffset * kOffset - fRadius * fRadius) / fA;
    // Also false for a NaN, which a zero direction gives.
    if (!(fDiscriminant >= 0.0f))
        return false;

    const float fRoot = std::sqrt(fDiscriminant);
    float fCandidate = fClosest - fRoot;
    if (!(fCandidate >= FLOAT_EPSILON))
    {
        fCandidate = fClosest + fRoot;
        if (!(fCandidate >= FLOAT_EPSILON))
            return false;
    }
    if (fCandidate >= SEGMENT_END)
        return false;
    fT = fCandidate;
    return true;
}
} // namespace korvo::math

/*
 * Plane stored as a unit normal and a constant. A point is sorted by the sign of its distance from
 * the plane.
 */
#include "NiPlane.h"

// The normal is (P1 - P0) cross (P2 - P0), made unit length. Collinear points give a zero normal,
// because Unitize leaves a zero vector unchanged.
NiPlane::NiPlane(const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2)
    : m_kNormal((kP1 - kP0).UnitCross(kP2 - kP0)), m_fConstant(m_kNormal * kP0)
{
}

int NiPlane::WhichSide(const NiPoint3& kPoint) const
{
    float fDistance = Distance(kPoint);
    if (fDistance > 0.0f)
        return POSITIVE_SIDE;
    if (fDistance < 0.0f)
        return NEGATIVE_SIDE;
    return NO_SIDE;
}

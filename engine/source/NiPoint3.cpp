/*
 * 3D vector constants, length, normalizing and a unit cross product.
 */
#include "NiPoint3.h"

#include <cmath>

const NiPoint3 NiPoint3::ZERO(0.0f, 0.0f, 0.0f);
const NiPoint3 NiPoint3::UNIT_X(1.0f, 0.0f, 0.0f);
const NiPoint3 NiPoint3::UNIT_Y(0.0f, 1.0f, 0.0f);
const NiPoint3 NiPoint3::UNIT_Z(0.0f, 0.0f, 1.0f);
// (1, 1, 1) of unit length.
const NiPoint3 NiPoint3::UNIT_ALL(0.57735026f, 0.57735026f, 0.57735026f);

float NiPoint3::Length() const
{
    return std::sqrt(SqrLength());
}

// Returns the length before scaling. For example, (3, 0, 4) becomes (0.6, 0, 0.8) and 5 is
// returned. A zero vector is left unchanged.
float NiPoint3::Unitize()
{
    float fLength = Length();
    if (fLength > 0.0f)
    {
        x /= fLength;
        y /= fLength;
        z /= fLength;
    }
    return fLength;
}

// Parallel or zero vectors give a zero result, since Unitize skips a zero length.
NiPoint3 NiPoint3::UnitCross(const NiPoint3& kP) const
{
    NiPoint3 kCross = Cross(kP);
    kCross.Unitize();
    return kCross;
}

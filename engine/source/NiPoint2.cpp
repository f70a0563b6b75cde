/*
 * 2D vector constants, plus the length and the normalizing step.
 */
#include "NiPoint2.h"

#include <cmath>

const NiPoint2 NiPoint2::ZERO(0.0f, 0.0f);
const NiPoint2 NiPoint2::UNIT_X(1.0f, 0.0f);
const NiPoint2 NiPoint2::UNIT_Y(0.0f, 1.0f);

float NiPoint2::Length() const
{
    return std::sqrt(SqrLength());
}

// Returns the length before scaling. A zero vector is left as it is, and 0 is returned.
float NiPoint2::Unitize()
{
    float fLength = Length();
    if (fLength > 0.0f)
    {
        x /= fLength;
        y /= fLength;
    }
    return fLength;
}

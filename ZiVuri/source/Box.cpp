/*
 * Axis-aligned box kept as a minimum and a maximum corner, computed from a point array and queried
 * for its size and midpoint.
 */
#include "Box.h"

namespace korvo
{
namespace
{
const float LARGEST_FLOAT = 3.4028235e38f;
} // namespace

bool Box::operator==(const Box& kOther) const
{
    return m_Min.x == kOther.m_Min.x && m_Min.y == kOther.m_Min.y && m_Min.z == kOther.m_Min.z &&
           m_Max.x == kOther.m_Max.x && m_Max.y == kOther.m_Max.y && m_Max.z == kOther.m_Max.z;
}

void Box::Compute(unsigned int uiNumPoints, const NiPoint3* pkPoints)
{
    m_Min = NiPoint3(LARGEST_FLOAT, LARGEST_FLOAT, LARGEST_FLOAT);
    m_Max = NiPoint3(-LARGEST_FLOAT, -LARGEST_FLOAT, -LARGEST_FLOAT);
    // With no points, a null array or a zero count, min stays above max: an inverted box with
    // negative extents.
    if (!pkPoints)
        return;
    for (unsigned int ui = 0; ui < uiNumPoints; ++ui)
    {
        const NiPoint3& kPoint = pkPoints[ui];
        for (int i = 0; i < 3; ++i)
        {
            if (kPoint[i] < m_Min[i])
                m_Min[i] = kPoint[i];
            if (kPoint[i] > m_Max[i])
                m_Max[i] = kPoint[i];
        }
    }
}

NiPoint3 Box::GetExtents() const
{
    return m_Max - m_Min;
}

NiPoint3 Box::GetCenter() const
{
    // Midpoint: min (0,0,0) and max (2,4,6) give (1,2,3).
    return m_Min + (m_Max - m_Min) * 0.5f;
}
} // namespace korvo

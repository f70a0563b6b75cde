#pragma once

#include "ZiVuriExport.h"

#include <NiPoint3.h>

namespace korvo
{
// An axis-aligned box given by its minimum and maximum corner.
class ZIVURI_API Box
{
public:
    Box() {}
    Box(const Box& kOther) : m_Min(kOther.m_Min), m_Max(kOther.m_Max) {}
    Box(const NiPoint3& kMin, const NiPoint3& kMax) : m_Min(kMin), m_Max(kMax) {}

    Box& operator=(const Box& kOther)
    {
        m_Min = kOther.m_Min;
        m_Max = kOther.m_Max;
        return *this;
    }
    // Exact comparison of the six floats.
    bool operator==(const Box& kOther) const;
    bool operator!=(const Box& kOther) const { return !(*this == kOther); }

    // The smallest box around the points. No points leave an empty box: the minimum at the largest
    // float, the maximum at its negative.
    void Compute(unsigned int uiNumPoints, const NiPoint3* pkPoints);

    const NiPoint3& GetMin() const { return m_Min; }
    const NiPoint3& GetMax() const { return m_Max; }
    void SetMin(const NiPoint3& kMin) { m_Min = kMin; }
    void SetMin(float fX, float fY, float fZ) { m_Min = NiPoint3(fX, fY, fZ); }
    void SetMax(const NiPoint3& kMax) { m_Max = kMax; }
    void SetMax(float fX, float fY, float fZ) { m_Max = NiPoint3(fX, fY, fZ); }

    // The full size along each axis.
    NiPoint3 GetExtents() const;
    NiPoint3 GetCenter() const;

private:
    NiPoint3 m_Min;
    NiPoint3 m_Max;
};
} // namespace korvo

#pragma once

#include <NiPoint3.h>

namespace korvo
{
// A sphere laid out as the engine's bound: centre, then radius, with the bound's accessors.
struct Sphere
{
    Sphere() : m_fRadius(0.0f) {}
    Sphere(const NiPoint3& kCenter, float fRadius) : m_kCenter(kCenter), m_fRadius(fRadius) {}

    const NiPoint3& GetCenter() const { return m_kCenter; }
    void SetCenter(const NiPoint3& kCenter) { m_kCenter = kCenter; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float fRadius) { m_fRadius = fRadius; }
    void SetCenterAndRadius(const NiPoint3& kCenter, float fRadius)
    {
        m_kCenter = kCenter;
        m_fRadius = fRadius;
    }

    NiPoint3 m_kCenter;
    float m_fRadius;
};
} // namespace korvo

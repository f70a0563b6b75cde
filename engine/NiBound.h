#pragma once

#include "NiEngineExport.h"
#include "NiPlane.h"
#include "NiPoint3.h"
#include "NiTransform.h"

// Bounding sphere: centre and radius.
class NIENGINE_API NiBound
{
public:
    NiBound() : m_fRadius(0.0f) {}
    NiBound(const NiPoint3& kCenter, float fRadius) : m_kCenter(kCenter), m_fRadius(fRadius) {}

    const NiPoint3& GetCenter() const { return m_kCenter; }
    void SetCenter(const NiPoint3& kCenter) { m_kCenter = kCenter; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float fRadius) { m_fRadius = fRadius; }
    void SetCenterAndRadius(const NiPoint3& kCenter, float fRadius)
    {
        m_kCenter = kCenter;
        m_fRadius = fRadius;
    }

    bool operator==(const NiBound& kB) const
    {
        return m_kCenter == kB.m_kCenter && m_fRadius == kB.m_fRadius;
    }
    bool operator!=(const NiBound& kB) const { return !(*this == kB); }

    // A sphere around the points: centre of their box, radius to the farthest point. No points give a
    // zero sphere at the origin.
    void ComputeFromData(int iQuantity, const NiPoint3* pkData);
    // Grows to the smallest sphere holding both spheres.
    void Merge(const NiBound* pkBound);
    // Becomes kBound carried by the transform (centre transformed, radius scaled).
    void Update(const NiBound& kBound, const NiTransform& kTransform);
    // NiPlane's side of the whole sphere, NO_SIDE when the plane cuts it.
    int WhichSide(const NiPlane& kPlane) const;

    NiPoint3 m_kCenter;
    float m_fRadius;
};

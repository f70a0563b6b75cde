#pragma once

#include "NiEngineExport.h"
#include "NiPoint3.h"

// The plane of points p with m_kNormal * p = m_fConstant.
class NIENGINE_API NiPlane
{
public:
    enum
    {
        NO_SIDE = 0,
        POSITIVE_SIDE = 1,
        NEGATIVE_SIDE = 2
    };

    NiPlane() : m_fConstant(0.0f) {}
    NiPlane(const NiPoint3& kNormal, float fConstant) : m_kNormal(kNormal), m_fConstant(fConstant) {}
    // Through the point, with the normal as given.
    NiPlane(const NiPoint3& kNormal, const NiPoint3& kPoint)
        : m_kNormal(kNormal), m_fConstant(kNormal * kPoint)
    {
    }
    // Through three points; the normal is the unit (p1 - p0) x (p2 - p0).
    NiPlane(const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2);

    const NiPoint3& GetNormal() const { return m_kNormal; }
    void SetNormal(const NiPoint3& kNormal) { m_kNormal = kNormal; }
    float GetConstant() const { return m_fConstant; }
    void SetConstant(float fConstant) { m_fConstant = fConstant; }

    bool operator==(const NiPlane& kP) const
    {
        return m_kNormal == kP.m_kNormal && m_fConstant == kP.m_fConstant;
    }
    bool operator!=(const NiPlane& kP) const { return !(*this == kP); }

    // Signed distance when the normal has unit length: normal * point - constant.
    float Distance(const NiPoint3& kPoint) const { return m_kNormal * kPoint - m_fConstant; }
    int WhichSide(const NiPoint3& kPoint) const;

    NiPoint3 m_kNormal;
    float m_fConstant;
};

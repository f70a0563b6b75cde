#pragma once

#include "NiEngineExport.h"
#include "NiMatrix3.h"
#include "NiPoint3.h"

// Rotation, translation and uniform scale; a point p maps to m_Translate + m_fScale * (m_Rotate * p).
class NIENGINE_API NiTransform
{
public:
    NiTransform() { MakeIdentity(); }

    void MakeIdentity();

    bool operator==(const NiTransform& kT) const
    {
        return m_Rotate == kT.m_Rotate && m_Translate == kT.m_Translate && m_fScale == kT.m_fScale;
    }
    bool operator!=(const NiTransform& kT) const { return !(*this == kT); }

    // The transform that applies kT first, then this one.
    NiTransform operator*(const NiTransform& kT) const;
    NiPoint3 operator*(const NiPoint3& kP) const;

    // The inverse transform; false (kInverse unchanged) when the rotation is singular or the scale is 0.
    bool Invert(NiTransform& kInverse) const;

    NiMatrix3 m_Rotate;
    NiPoint3 m_Translate;
    float m_fScale;
};

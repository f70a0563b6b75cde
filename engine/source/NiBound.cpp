/*
 * Bounding-sphere arithmetic: building a sphere from points, merging two spheres, transforming one
 * and classifying it against a plane.
 */
#include "NiBound.h"

#include <cmath>

// The centre is the middle of the points' axis-aligned box, and the radius is the distance to the
// farthest point. Example: points (0,0,0), (2,0,0) and (0,2,0) give centre (1,1,0) and radius √2.
// No points gives a zero sphere.
void NiBound::ComputeFromData(int iQuantity, const NiPoint3* pkData)
{
    if (iQuantity <= 0 || !pkData)
    {
        SetCenterAndRadius(NiPoint3::ZERO, 0.0f);
        return;
    }
    NiPoint3 kMin = pkData[0];
    NiPoint3 kMax = pkData[0];
    for (int i = 1; i < iQuantity; ++i)
    {
        for (int iAxis = 0; iAxis < 3; ++iAxis)
        {
            if (pkData[i][iAxis] < kMin[iAxis])
                kMin[iAxis] = pkData[i][iAxis];
            if (pkData[i][iAxis] > kMax[iAxis])
                kMax[iAxis] = pkData[i][iAxis];
        }
    }
    m_kCenter = (kMin + kMax) * 0.5f;
    float fMaxSqr = 0.0f;
    for (int i = 0; i < iQuantity; ++i)
    {
        float fSqr = (pkData[i] - m_kCenter).SqrLength();
        if (fSqr > fMaxSqr)
            fMaxSqr = fSqr;
    }
    m_fRadius = std::sqrt(fMaxSqr);
}

// If either sphere already contains the other, the larger one is kept; this also covers distance
// 0, so the division below never sees zero. Example: centres 0 and (4,0,0), radius 1 each: new
// radius 3, and the centre moves 4·(2/4) to (2,0,0).
void NiBound::Merge(const NiBound* pkBound)
{
    if (!pkBound)
        return;
    NiPoint3 kDelta = pkBound->m_kCenter - m_kCenter;
    float fDistance = kDelta.Length();
    if (fDistance + pkBound->m_fRadius <= m_fRadius)
        return;
    if (fDistance + m_fRadius <= pkBound->m_fRadius)
    {
        *this = *pkBound;
        return;
    }
    float fRadius = 0.5f * (fDistance + m_fRadius + pkBound->m_fRadius);
    m_kCenter += kDelta * ((fRadius - m_fRadius) / fDistance);
    m_fRadius = fRadius;
}

// The radius scales by the transform's uniform scale; rotation does not change it.
void NiBound::Update(const NiBound& kBound, const NiTransform& kTransform)
{
    m_kCenter = kTransform * kBound.m_kCenter;
    m_fRadius = kTransform.m_fScale * kBound.m_fRadius;
}

// A sphere that just touches the plane counts as lying on that side.
int NiBound::WhichSide(const NiPlane& kPlane) const
{
    float fDistance = kPlane.Distance(m_kCenter);
    if (fDistance >= m_fRadius)
        return NiPlane::POSITIVE_SIDE;
    if (fDistance <= -m_fRadius)
        return NiPlane::NEGATIVE_SIDE;
    return NiPlane::NO_SIDE;
}

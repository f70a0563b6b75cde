/*
 * Holds a view volume as six planes, kept both in its own space and moved into world space by a
 * rotation and translation, and tests points and spheres against the world copies. Make builds the
 * local planes from near and far distances and full horizontal and vertical angles. Every
 * transform setter, and Make itself, ends with UpdateWorldPlanes, so the world planes stay in step
 * with the stored fields. The boolean tests stop at the first failing plane, while the mask
 * versions report each plane as one bit.
 */
#include "Frustum.h"

#include <cmath>

namespace korvo
{
namespace
{
const float QUARTER_TURN = 1.5707964f;

// Sine, cosine and tangent of a float angle, rounded once to the float nearest the true value (the float
// library functions miss it by a bit for some angles).
float Cos(float fAngle)
{
    return float(std::cos(double(fAngle)));
}

float Sin(float fAngle)
{
    return float(std::sin(double(fAngle)));
}

float Tan(float fAngle)
{
    return float(std::tan(double(fAngle)));
}

// Positive on the side the normal points to, which is the inside for every plane Make builds.
float SignedDistance(const NiPlane& kPlane, const NiPoint3& kPoint)
{
    return kPlane.m_kNormal * kPoint - kPlane.m_fConstant;
}
} // namespace

Frustum::Frustum() : m_HorizontalAngle(0.0f), m_VerticalAngle(0.0f), m_Near(0.0f), m_Far(0.0f)
{
    m_Transform.MakeIdentity();
    // Defaults are near 1, far 100 and a quarter turn across each axis, so each side plane leans
    // 45 degrees from the view axis.
    Make(1.0f, 100.0f, QUARTER_TURN, QUARTER_TURN);
}

Frustum::Frustum(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle)
    : m_HorizontalAngle(0.0f), m_VerticalAngle(0.0f), m_Near(0.0f), m_Far(0.0f)
{
    m_Transform.MakeIdentity();
    Make(fNear, fFar, fHorizontalAngle, fVerticalAngle);
}

Frustum::Frustum(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle,
                 const NiMatrix3& kRotate, const NiPoint3& kTranslate)
    : m_HorizontalAngle(0.0f), m_VerticalAngle(0.0f), m_Near(0.0f), m_Far(0.0f)
{
    m_Transform.m_fScale = 1.0f;
    m_Transform.m_Rotate = kRotate;
    m_Transform.m_Translate = kTranslate;
    Make(fNear, fFar, fHorizontalAngle, fVerticalAngle);
}

void Frustum::Make(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle)
{
    m_HorizontalAngle = fHorizontalAngle;
    m_VerticalAngle = fVerticalAngle;
    m_Near = fNear;
    m_Far = fFar;

    const float fCosH = Cos(fHorizontalAngle * 0.5f);
    const float fSinH = Sin(fHorizontalAngle * 0.5f);
    const float fCosV = Cos(fVerticalAngle * 0.5f);
    const float fSinV = Sin(fVerticalAngle * 0.5f);
    const NiPoint3 kOrigin(0.0f, 0.0f, 0.0f);
    // Normals point inward. The near plane, with normal +z through z = fNear, keeps points with z
    // >= fNear; the far plane, with normal -z, keeps points with z <= fFar.
    m_LocalPlanes[NEAR_PLANE] = NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 0.0f, fNear));
    m_LocalPlanes[FAR_PLANE] = NiPlane(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 0.0f, fFar));
    // Each side plane passes through the origin at half the angle. With normal (-cos h, 0, sin h),
    // a point passes when x <= z tan h; a 90 degree horizontal angle gives h of 45 degrees and the
    // limit x <= z.
    m_LocalPlanes[POSITIVE_X_PLANE] = NiPlane(NiPoint3(-fCosH, 0.0f, fSinH), kOrigin);
    m_LocalPlanes[NEGATIVE_X_PLANE] = NiPlane(NiPoint3(fCosH, 0.0f, fSinH), kOrigin);
    m_LocalPlanes[POSITIVE_Y_PLANE] = NiPlane(NiPoint3(0.0f, -fCosV, fSinV), kOrigin);
    m_LocalPlanes[NEGATIVE_Y_PLANE] = NiPlane(NiPoint3(0.0f, fCosV, fSinV), kOrigin);
    UpdateWorldPlanes();
}

void Frustum::Make(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle,
                   const NiMatrix3& kRotate, const NiPoint3& kTranslate)
{
    m_Transform.m_Rotate = kRotate;
    m_Transform.m_Translate = kTranslate;
    Make(fNear, fFar, fHorizontalAngle, fVerticalAngle);
}

void Frustum::SetRotate(const NiMatrix3& kRotate)
{
    m_Transform.m_Rotate = kRotate;
    UpdateWorldPlanes();
}

void Frustum::SetTranslate(const NiPoint3& kTranslate)
{
    m_Transform.m_Translate = kTranslate;
    UpdateWorldPlanes();
}

void Frustum::SetTransform(const NiTransform& kTransform)
{
    m_Transform = kTransform;
    UpdateWorldPlanes();
}

// The scale takes no part: the frustum's distances are its own.
void Frustum::UpdateWorldPlanes()
{
    // The world normal is the rotated local normal. Adding its dot product with the translation to
    // the constant leaves each signed distance unchanged for a point moved by the same transform,
    // because a rotation keeps dot products.
    for (int i = 0; i < PLANE_COUNT; ++i)
    {
        const NiPoint3 kNormal = m_Transform.m_Rotate * m_LocalPlanes[i].m_kNormal;
        m_WorldPlanes[i].m_kNormal = kNormal;
        m_WorldPlanes[i].m_fConstant = m_LocalPlanes[i].m_fConstant + kNormal * m_Transform.m_Translate;
    }
}

bool Frustum::IsInside(const NiPoint3& kPoint, float fTolerance) const
{
    for (const NiPlane& kPlane : m_WorldPlanes)
    {
        // fTolerance widens the volume, so a point up to fTolerance behind a plane still passes.
        if (SignedDistance(kPlane, kPoint) + fTolerance < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::IsSphereInside(const NiPoint3& kCenter, float fRadius, float fTolerance) const
{
    for (const NiPlane& kPlane : m_WorldPlanes)
    {
        // Rejects only a sphere lying wholly behind one plane. Any sphere that overlaps the volume
        // therefore passes, and one outside but near an edge or corner can pass as well.
        if (SignedDistance(kPlane, kCenter) + fRadius + fTolerance < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::IsInside(const NiBound& kBound, float fTolerance) const
{
    return IsSphereInside(kBound.m_kCenter, kBound.m_fRadius, fTolerance);
}

bool Frustum::IsInside(const Sphere& kSphere, float fTolerance) const
{
    return IsSphereInside(kSphere.m_kCenter, kSphere.m_fRadius, fTolerance);
}

unsigned char Frustum::PointInside(const NiPoint3& kPoint, float fTolerance) const
{
    unsigned char ucMask = 0;
    for (int i = 0; i < PLANE_COUNT; ++i)
    {
        // Bit i is set when plane i passes, so a point outside only the far plane lacks just bit
        // FAR_PLANE.
        if (SignedDistance(m_WorldPlanes[i], kPoint) + fTolerance >= 0.0f)
            ucMask |= static_cast<unsigned char>(1u << i);
    }
    return ucMask;
}

unsigned char Frustum::SphereMask(const NiPoint3& kCenter, float fRadius, float fTolerance) const
{
    unsigned char ucMask = 0;
    for (int i = 0; i < PLANE_COUNT; ++i)
    {
        if (SignedDistance(m_WorldPlanes[i], kCenter) + fRadius + fTolerance >= 0.0f)
            ucMask |= static_cast<unsigned char>(1u << i);
    }
    return ucMask;
}

unsigned char Frustum::BoundInside(const NiBound& kBound, float fTolerance) const
{
    return SphereMask(kBound.m_kCenter, kBound.m_fRadius, fTolerance);
}

unsigned char Frustum::SphereInside(const Sphere& kSphere, float fTolerance) const
{
    return SphereMask(kSphere.m_kCenter, kSphere.m_fRadius, fTolerance);
}

void Frustum::WorldSpaceVertices(NiPoint3* pkVertices) const
{
    if (!pkVertices)
        return;
    // The world near normal is the rotated view axis, so the face centres lie along it from the
    // translation. pkVertices needs room for eight points: near corners in 0-3 and far corners in
    // 4-7.
    const NiPoint3& kDirection = m_WorldPlanes[NEAR_PLANE].m_kNormal;
    const NiPoint3 kX = m_Transform.m_Rotate * NiPoint3::UNIT_X;
    const NiPoint3 kY = m_Transform.m_Rotate * NiPoint3::UNIT_Y;
    const float fTanH = Tan(m_HorizontalAngle * 0.5f);
    const float fTanV = Tan(m_VerticalAngle * 0.5f);
    const float afDistances[2] = {m_Near, m_Far};
    for (int iPlane = 0; iPlane < 2; ++iPlane)
    {
        const float fDistance = afDistances[iPlane];
        const NiPoint3 kCenter = m_Transform.m_Translate + kDirection * fDistance;
        // Half extents grow with distance. A 90 degree angle gives tan 45 = 1, so at distance 100
        // the far face reaches 100 either way along the rotated axis.
        const NiPoint3 kHalfWidth = kX * (fTanH * fDistance);
        const NiPoint3 kHalfHeight = kY * (fTanV * fDistance);
        NiPoint3* pkCorner = pkVertices + 4 * iPlane;
        // Corner order on each face is +x-y, -x-y, -x+y, +x+y in the rotated axes.
        pkCorner[0] = kCenter + kHalfWidth - kHalfHeight;
        pkCorner[1] = kCenter - kHalfWidth - kHalfHeight;
        pkCorner[2] = kCenter - kHalfWidth + kHalfHeight;
        pkCorner[3] = kCenter + kHalfWidth + kHalfHeight;
    }
}

// Defined here as well, so that the library exports them to callers that take their address.
const unsigned char Frustum::INSIDE;
} // namespace korvo

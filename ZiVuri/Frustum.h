#pragma once

#include "Sphere.h"
#include "ZiVuriExport.h"

#include <NiBound.h>
#include <NiMatrix3.h>
#include <NiPlane.h>
#include <NiPoint3.h>
#include <NiTransform.h>

namespace korvo
{
// A symmetric viewing pyramid cut by a near and a far plane. In its own frame the apex is at the origin
// and it looks along +Z, X horizontal and Y vertical; a rotation and a translation place it in the world.
// Every plane's normal points inwards, and a plane's index is its bit in the masks of PointInside and
// BoundInside.
class ZIVURI_API Frustum
{
public:
    enum ePlane
    {
        NEAR_PLANE = 0,
        FAR_PLANE = 1,
        POSITIVE_X_PLANE = 2,
        NEGATIVE_X_PLANE = 3,
        POSITIVE_Y_PLANE = 4,
        NEGATIVE_Y_PLANE = 5,
        PLANE_COUNT = 6
    };

    // Every plane's bit: the mask of a point or sphere on the inner side of all six.
    static const unsigned char INSIDE = 0x3F;

    // Near 1, far 100, a quarter turn across both axes, at the origin.
    Frustum();
    Frustum(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle);
    Frustum(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle, const NiMatrix3& kRotate,
            const NiPoint3& kTranslate);
    ~Frustum() {}

    // Angles are full opening angles in radians.
    void Make(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle);
    void Make(float fNear, float fFar, float fHorizontalAngle, float fVerticalAngle, const NiMatrix3& kRotate,
              const NiPoint3& kTranslate);

    void SetRotate(const NiMatrix3& kRotate);
    void SetTranslate(const NiPoint3& kTranslate);
    void SetTransform(const NiTransform& kTransform);
    const NiMatrix3& GetRotate() const { return m_Transform.m_Rotate; }
    const NiPoint3& GetTranslate() const { return m_Transform.m_Translate; }
    const NiTransform& GetTransform() const { return m_Transform; }

    void UpdateWorldPlanes();
    // The six world planes, in plane index order.
    void GetWorldPlanes(const NiPlane*& pkPlanes) const { pkPlanes = m_WorldPlanes; }

    // A positive tolerance widens the frustum by that distance on every side, a negative one narrows it.
    bool IsInside(const NiPoint3& kPoint, float fTolerance = 0.0f) const;
    bool IsOutside(const NiPoint3& kPoint, float fTolerance = 0.0f) const
    {
        return !IsInside(kPoint, fTolerance);
    }
    // True when the sphere lies inside or crosses the boundary.
    bool IsInside(const NiBound& kBound, float fTolerance = 0.0f) const;
    bool IsOutside(const NiBound& kBound, float fTolerance = 0.0f) const
    {
        return !IsInside(kBound, fTolerance);
    }
    bool IsInside(const Sphere& kSphere, float fTolerance = 0.0f) const;
    bool IsOutside(const Sphere& kSphere, float fTolerance = 0.0f) const
    {
        return !IsInside(kSphere, fTolerance);
    }

    // Bit i is set when the point or sphere is on the inner side of plane i; INSIDE when of all.
    unsigned char PointInside(const NiPoint3& kPoint, float fTolerance = 0.0f) const;
    unsigned char BoundInside(const NiBound& kBound, float fTolerance = 0.0f) const;
    unsigned char SphereInside(const Sphere& kSphere, float fTolerance = 0.0f) const;

    // The eight corners: near plane first, each plane in the order +X-Y, -X-Y, -X+Y, +X+Y.
    void WorldSpaceVertices(NiPoint3* pkVertices) const;

private:
    bool IsSphereInside(const NiPoint3& kCenter, float fRadius, float fTolerance) const;
    unsigned char SphereMask(const NiPoint3& kCenter, float fRadius, float fTolerance) const;

    float m_HorizontalAngle;
    float m_VerticalAngle;
    float m_Near;
    float m_Far;
    NiTransform m_Transform;
    NiPlane m_LocalPlanes[PLANE_COUNT];
    NiPlane m_WorldPlanes[PLANE_COUNT];
};
} // namespace korvo

/*
 * Google tests for Frustum, a set of six world planes: 0 near, 1 far, 2 and 3 the +X and -X sides,
 * 4 and 5 the +Y and -Y sides. Its point, bound and sphere tests return a six-bit mask with one
 * bit per passed plane, so INSIDE = 63 means every plane passed. The tests check that the planes
 * follow every change of translation, rotation, transform or shape, that the eight corners come
 * out in a fixed order, and that the trigonometry matches correctly rounded values. The default
 * frustum looks down +Z from the origin with near 1, far 100 and a 90-degree view in both
 * directions.
 */
#include "Frustum.h"

#include <cmath>
#include <gtest/gtest.h>

using korvo::Frustum;
using korvo::Sphere;

namespace
{
// Compares each component within 1e-4 and labels the failure with what was compared.
void ExpectNear(const NiPoint3& kActual, const NiPoint3& kExpected, const char* pcWhat)
{
    EXPECT_NEAR(kActual.x, kExpected.x, 1e-4f) << pcWhat;
    EXPECT_NEAR(kActual.y, kExpected.y, 1e-4f) << pcWhat;
    EXPECT_NEAR(kActual.z, kExpected.z, 1e-4f) << pcWhat;
}

// Turns the local +Z view direction into world +X.
NiMatrix3 LookAlongX()
{
    // Tries one sign of quarter turn about Y and flips it if +Z does not land on +X, so the helper
    // works whichever sign convention MakeYRotation uses.
    NiMatrix3 kRotate;
    kRotate.MakeYRotation(-1.5707964f);
    if ((kRotate * NiPoint3(0.0f, 0.0f, 1.0f)).x < 0.0f)
        kRotate.MakeYRotation(1.5707964f);
    return kRotate;
}
} // namespace

TEST(Frustum, DefaultPlanesInIndexOrder)
{
    const Frustum kFrustum;
    EXPECT_EQ(Frustum::INSIDE, 63);
    const NiPlane* pkPlanes = nullptr;
    kFrustum.GetWorldPlanes(pkPlanes);
    ASSERT_NE(pkPlanes, nullptr);
    // Side normals are 45 degrees from the view axis, so their components are √0.5 ≈ 0.7071.
    const float fHalf = std::sqrt(0.5f);
    const struct
    {
        NiPoint3 kNormal;
        float fConstant;
    } akExpected[6] = {{{0, 0, 1}, 1.0f},         {{0, 0, -1}, -100.0f},      {{-fHalf, 0, fHalf}, 0.0f},
                       {{fHalf, 0, fHalf}, 0.0f}, {{0, -fHalf, fHalf}, 0.0f}, {{0, fHalf, fHalf}, 0.0f}};
    // The near plane means z ≥ 1 and the far plane means -z ≥ -100, so z ≤ 100; the four side
    // planes pass through the origin.
    for (int i = 0; i < 6; ++i)
    {
        ExpectNear(pkPlanes[i].m_kNormal, akExpected[i].kNormal, "normal");
        EXPECT_FLOAT_EQ(pkPlanes[i].m_fConstant, akExpected[i].fConstant) << i;
    }
    // The default transform has scale 1 and no translation.
    EXPECT_EQ(kFrustum.GetTransform().m_fScale, 1.0f);
    EXPECT_EQ(kFrustum.GetTranslate(), NiPoint3(0, 0, 0));
}

TEST(Frustum, PointMasksNameTheFailedPlanes)
{
    const Frustum kFrustum;
    const struct
    {
        NiPoint3 kPoint;
        unsigned char ucMask;
    } akCases[] = {
        {{0, 0, 50}, 63},   {{0, 0, 0.5f}, 62}, {{0, 0, 150}, 61},  {{60, 0, 50}, 59},
        {{-60, 0, 50}, 55}, {{0, 60, 50}, 47},  {{0, -60, 50}, 31}, {{200, 200, 150}, 41},
        {{0, 0, 1}, 63},    {{0, 0, 100}, 63},  {{0, 0, -1}, 2},
    };
    // Bit i is set when the point passes plane i. (200,200,150) fails far, +X and +Y, which leaves
    // 63 - 2 - 4 - 16 = 41. (0,0,-1), behind the apex, passes only the far plane, which gives 2.
    // Points exactly on the near or far plane count as inside.
    for (const auto& kCase : akCases)
    {
        EXPECT_EQ(kFrustum.PointInside(kCase.kPoint, 0.0f), kCase.ucMask)
            << kCase.kPoint.x << ", " << kCase.kPoint.y << ", " << kCase.kPoint.z;
        // For these finite points, IsInside and IsOutside agree with the mask.
        EXPECT_EQ(kFrustum.IsInside(kCase.kPoint, 0.0f), kCase.ucMask == Frustum::INSIDE);
        EXPECT_EQ(kFrustum.IsOutside(kCase.kPoint, 0.0f), kCase.ucMask != Frustum::INSIDE);
    }
}

TEST(Frustum, ToleranceWidensOrNarrows)
{
    const Frustum kFrustum;
    // 0.75 is a quarter unit short of the near plane at 1.
    const NiPoint3 kNearSide(0.0f, 0.0f, 0.75f);
    EXPECT_FALSE(kFrustum.IsInside(kNearSide, 0.0f));
    // A tolerance of 0.5 moves the near test to 1 - 0.5 = 0.5, so 0.75 passes; a tolerance of -0.5
    // narrows it to 1.5, and 1.25 fails.
    EXPECT_TRUE(kFrustum.IsInside(kNearSide, 0.5f));
    EXPECT_EQ(kFrustum.PointInside(kNearSide, 0.5f), 63);
    EXPECT_FALSE(kFrustum.IsInside(NiPoint3(0.0f, 0.0f, 1.25f), -0.5f));
}

TEST(Frustum, SpheresCountWhenTheyCrossTheBoundary)
{
    const Frustum kFrustum;
    // Centre one unit beyond the +X side plane.
    const float fHalf = std::sqrt(0.5f);
    // (50,0,50) lies on the +X plane, and a unit step along its outward direction (h,0,-h) puts
    // the centre at signed distance -1.
    const NiPoint3 kCenter = NiPoint3(50.0f, 0.0f, 50.0f) + NiPoint3(fHalf, 0.0f, -fHalf);
    const NiBound kCrossing(kCenter, 2.0f);
    const Sphere kSphere = {kCenter, 2.0f};
    // Radius 2 reaches back across the plane, so a sphere that crosses it counts as inside.
    EXPECT_TRUE(kFrustum.IsInside(kCrossing, 0.0f));
    EXPECT_TRUE(kFrustum.IsInside(kSphere, 0.0f));
    EXPECT_EQ(kFrustum.BoundInside(kCrossing, 0.0f), 63);
    EXPECT_EQ(kFrustum.SphereInside(kSphere, 0.0f), 63);

    const NiBound kOutside(kCenter, 0.5f);
    const Sphere kSmall = {kCenter, 0.5f};
    EXPECT_FALSE(kFrustum.IsInside(kOutside, 0.0f));
    EXPECT_TRUE(kFrustum.IsOutside(kSmall, 0.0f));
    // Radius 0.5 leaves the sphere 0.5 outside, so only bit 2 is cleared: 63 - 4 = 59.
    EXPECT_EQ(kFrustum.BoundInside(kOutside, 0.0f), 59);
    EXPECT_EQ(kFrustum.SphereInside(kSmall, 0.0f), 59);
    // A tolerance of 0.5 closes that gap exactly: -1 + 0.5 + 0.5 = 0, and touching the plane
    // counts as passing.
    EXPECT_TRUE(kFrustum.IsInside(kOutside, 0.5f));

    // A sphere is built and read like the engine's bound.
    Sphere kBuilt(kCenter, 0.5f);
    EXPECT_EQ(kFrustum.SphereInside(kBuilt, 0.0f), 59);
    // SetCenterAndRadius grows the same sphere in place to radius 2, which brings it inside.
    kBuilt.SetCenterAndRadius(kBuilt.GetCenter(), 2.0f);
    EXPECT_EQ(kBuilt.GetRadius(), 2.0f);
    EXPECT_EQ(kFrustum.SphereInside(kBuilt, 0.0f), Frustum::INSIDE);
    static_assert(Frustum::INSIDE == 63, "the all-planes mask is a compile-time constant");
}

TEST(Frustum, NaNPassesTheTestsButSetsNoBits)
{
    const Frustum kFrustum;
    const NiPoint3 kNaN(std::nanf(""), 0.0f, 50.0f);
    // IsInside accepts the NaN point even though the mask has no bit set, so for NaN input
    // IsInside is not the same as comparing the mask with INSIDE.
    EXPECT_TRUE(kFrustum.IsInside(kNaN, 0.0f));
    EXPECT_EQ(kFrustum.PointInside(kNaN, 0.0f), 0);
    // A NaN radius also clears every bit.
    EXPECT_EQ(kFrustum.BoundInside(NiBound(NiPoint3(0, 0, 50), std::nanf("")), 0.0f), 0);
}

TEST(Frustum, WorldPlanesFollowEveryChange)
{
    Frustum kFrustum;
    // Moving the apex to z = 10 moves the near plane to z = 11.
    kFrustum.SetTranslate(NiPoint3(0.0f, 0.0f, 10.0f));
    EXPECT_FALSE(kFrustum.IsInside(NiPoint3(0.0f, 0.0f, 10.5f), 0.0f));
    EXPECT_TRUE(kFrustum.IsInside(NiPoint3(0.0f, 0.0f, 11.0f), 0.0f));

    // Looking along +X from (0,0,10), a point ahead on X is inside and a point above on Z is not.
    kFrustum.SetRotate(LookAlongX());
    EXPECT_TRUE(kFrustum.IsInside(NiPoint3(50.0f, 0.0f, 10.0f), 0.0f));
    EXPECT_FALSE(kFrustum.IsInside(NiPoint3(0.0f, 0.0f, 50.0f), 0.0f));

    NiTransform kTransform;
    kTransform.m_Translate = NiPoint3(0.0f, 0.0f, -10.0f);
    kTransform.m_fScale = 100.0f;
    // The translation moves to z = -10 and the far plane to -10 + 100 = 90; the scale of 100 is
    // stored, but the planes do not use it.
    kFrustum.SetTransform(kTransform);
    EXPECT_EQ(kFrustum.GetTransform().m_fScale, 100.0f);
    EXPECT_EQ(kFrustum.PointInside(NiPoint3(0.0f, 0.0f, 89.5f), 0.0f), 63) << "scale takes no part";
    EXPECT_EQ(kFrustum.PointInside(NiPoint3(0.0f, 0.0f, 90.5f), 0.0f), 61);

    // Near 2 and far 20 from z = -10 put the planes at -8 and 10, so -8.5 fails near (62) and 10.5
    // fails far (61).
    kFrustum.Make(2.0f, 20.0f, 0.5f, 0.5f);
    EXPECT_EQ(kFrustum.GetTranslate(), NiPoint3(0.0f, 0.0f, -10.0f)) << "Make keeps the transform";
    EXPECT_EQ(kFrustum.PointInside(NiPoint3(0.0f, 0.0f, -8.5f), 0.0f), 62);
    EXPECT_EQ(kFrustum.PointInside(NiPoint3(0.0f, 0.0f, 10.5f), 0.0f), 61);

    // Looking along +X from (5,0,0) with near 1 puts the near plane at x = 6, so 5.5 fails it.
    kFrustum.Make(1.0f, 100.0f, 1.5707964f, 1.5707964f, LookAlongX(), NiPoint3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(kFrustum.GetTransform().m_fScale, 100.0f) << "Make leaves the scale";
    EXPECT_EQ(kFrustum.PointInside(NiPoint3(5.5f, 0.0f, 0.0f), 0.0f), 62);
}

TEST(Frustum, ConstructorsPlaceTheFrustum)
{
    // Angles of 0.2 give half-widths of tan(0.1) ≈ 0.1 per unit of depth, about 0.5 at depth 5, so
    // the point at x = 1 is outside.
    const Frustum kNarrow(2.0f, 10.0f, 0.2f, 0.2f);
    EXPECT_TRUE(kNarrow.IsInside(NiPoint3(0.0f, 0.0f, 5.0f), 0.0f));
    EXPECT_FALSE(kNarrow.IsInside(NiPoint3(1.0f, 0.0f, 5.0f), 0.0f));

    // Placed at (0,7,0) looking along +X: (50,7,0) is ahead of the apex and (-50,0,0) is behind
    // it.
    const Frustum kPlaced(1.0f, 100.0f, 1.5707964f, 1.5707964f, LookAlongX(), NiPoint3(0.0f, 7.0f, 0.0f));
    EXPECT_EQ(kPlaced.GetTransform().m_fScale, 1.0f);
    EXPECT_TRUE(kPlaced.IsInside(NiPoint3(50.0f, 7.0f, 0.0f), 0.0f));
    EXPECT_FALSE(kPlaced.IsInside(NiPoint3(50.0f, 0.0f, 0.0f) - NiPoint3(100.0f, 0.0f, 0.0f), 0.0f));

    Frustum kCopy;
    // Assignment carries the placed planes over to the copy.
    kCopy = kPlaced;
    EXPECT_TRUE(kCopy.IsInside(NiPoint3(50.0f, 7.0f, 0.0f), 0.0f));
}

TEST(Frustum, CornersInTheirOrder)
{
    NiPoint3 akCorners[8];
    // The horizontal angle π/2 gives tan 1 and the vertical angle tan 0.5, so each corner is (±d,
    // ±0.5d, d) at depth d = 1 or 10.
    const Frustum kFrustum(1.0f, 10.0f, 1.5707964f, 0.9272952f); // tan(v/2) = 0.5
    // The near corners come first, then the far ones, each set going +x-y, -x-y, -x+y, +x+y.
    kFrustum.WorldSpaceVertices(akCorners);
    const NiPoint3 akExpected[8] = {{1, -0.5f, 1}, {-1, -0.5f, 1}, {-1, 0.5f, 1}, {1, 0.5f, 1},
                                    {10, -5, 10},  {-10, -5, 10},  {-10, 5, 10},  {10, 5, 10}};
    for (int i = 0; i < 8; ++i)
        ExpectNear(akCorners[i], akExpected[i], std::to_string(i).c_str());

    Frustum kMoved = kFrustum;
    // Moving 3 along Z shifts every corner, so the far +x+y corner goes to (10,5,13).
    kMoved.SetTranslate(NiPoint3(0.0f, 0.0f, 3.0f));
    kMoved.WorldSpaceVertices(akCorners);
    ExpectNear(akCorners[7], NiPoint3(10.0f, 5.0f, 13.0f), "moved far corner");
    // The corners lie on the planes, so a small tolerance stops rounding from failing them.
    for (const NiPoint3& kCorner : akCorners)
        EXPECT_TRUE(kMoved.IsInside(kCorner, 1e-4f));
}

// The plane normals and the corners use the sine, cosine and tangent rounded once to the nearest float;
// the float library functions are a bit off for these two angles.
TEST(Frustum, TrigonometryIsRoundedOnce)
{
    // The angles are halved first: 1.70 becomes 0.85 for the side normals and 1.42 becomes 0.71
    // for the corner height, and the checks below compare with exact equality.
    const Frustum kFrustum(1.0f, 10.0f, 1.70f, 1.42f);
    const NiPlane* pkPlanes = nullptr;
    kFrustum.GetWorldPlanes(pkPlanes);
    EXPECT_EQ(pkPlanes[Frustum::POSITIVE_X_PLANE].m_kNormal.x, -0x1.51e94ep-1f); // -cos(0.85)
    EXPECT_EQ(pkPlanes[Frustum::NEGATIVE_X_PLANE].m_kNormal.x, 0x1.51e94ep-1f);

    NiPoint3 akCorners[8];
    kFrustum.WorldSpaceVertices(akCorners);
    EXPECT_EQ(akCorners[0].y, -0x1.b81422p-1f); // -tan(0.71) at the near distance 1
}

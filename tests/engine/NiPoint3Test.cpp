/*
 * Checks vector and geometry math with small exact numbers: unit length, dot and cross products,
 * plane distance and side tests, and bounding spheres built from points, merged, and moved by a
 * transform. Most inputs are chosen so the float results are exact and can be compared with
 * EXPECT_EQ rather than a tolerance.
 */
#include "NiPoint3.h"
#include "NiBound.h"
#include "NiPlane.h"
#include "NiPoint2.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NiPoint3, UnitizeReturnsTheOldLengthAndLeavesZeroAlone)
{
    NiPoint3 kP(3.0f, 0.0f, 4.0f);
    // The length of (3, 0, 4) is 5; each part is then divided by it, giving (0.6, 0, 0.8).
    EXPECT_EQ(kP.Unitize(), 5.0f);
    EXPECT_EQ(kP, NiPoint3(0.6f, 0.0f, 0.8f));
    NiPoint3 kZero = NiPoint3::ZERO;
    // A zero vector has no direction, so Unitize returns 0 and leaves it unchanged.
    EXPECT_EQ(kZero.Unitize(), 0.0f);
    EXPECT_EQ(kZero, NiPoint3::ZERO);
    NiPoint3 kFive(5.0f, 0.0f, 0.0f);
    kFive.Unitize();
    EXPECT_EQ(kFive, NiPoint3::UNIT_X);
    NiPoint2 kFlat(0.0f, -2.0f);
    EXPECT_EQ(kFlat.Unitize(), 2.0f);
    EXPECT_EQ(kFlat, NiPoint2(0.0f, -1.0f));
}

TEST(NiPoint3, ArithmeticDotAndCross)
{
    NiPoint3 kA(1.0f, 2.0f, 3.0f);
    NiPoint3 kB(-2.0f, 0.5f, 4.0f);
    // operator* between two points is the dot product: 1*-2 + 2*0.5 + 3*4 = 11.
    EXPECT_EQ(kA * kB, 11.0f);
    EXPECT_EQ(kA + kB, NiPoint3(-1.0f, 2.5f, 7.0f));
    EXPECT_EQ(kA - kB, NiPoint3(3.0f, 1.5f, -1.0f));
    EXPECT_EQ(2.0f * kA, kA * 2.0f);
    EXPECT_EQ(kA / 2.0f, NiPoint3(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(NiPoint3::UNIT_X.Cross(NiPoint3::UNIT_Y), NiPoint3::UNIT_Z);
    // A x B = (6.5, -10, 4.5), whose dot with A is 6.5 - 20 + 13.5 = 0.
    EXPECT_EQ(kA.Cross(kB) * kA, 0.0f);
    EXPECT_EQ(kA.SqrLength(), 14.0f);
    EXPECT_NEAR(NiPoint3::UNIT_ALL.Length(), 1.0f, 1e-6f);
    // (2,0,0) x (0,0,3) = (0,-6,0), which unitized is (0,-1,0).
    EXPECT_NEAR(NiPoint3(2.0f, 0.0f, 0.0f).UnitCross(NiPoint3(0.0f, 0.0f, 3.0f)).y, -1.0f, 1e-6f);
}

TEST(NiPlane, DistanceIsNormalDotPointMinusConstant)
{
    NiPlane kPlane(NiPoint3::UNIT_Z, NiPoint3(0.0f, 0.0f, 2.0f));
    // The constant is normal dot point: (0,0,1)·(0,0,2) = 2, and distance to (5,5,5) is 5 - 2 = 3.
    EXPECT_EQ(kPlane.GetConstant(), 2.0f);
    EXPECT_EQ(kPlane.Distance(NiPoint3(5.0f, 5.0f, 5.0f)), 3.0f);
    EXPECT_EQ(kPlane.WhichSide(NiPoint3(0.0f, 0.0f, 3.0f)), NiPlane::POSITIVE_SIDE);
    EXPECT_EQ(kPlane.WhichSide(NiPoint3(0.0f, 0.0f, 1.0f)), NiPlane::NEGATIVE_SIDE);
    // A point on the plane has distance 0, which counts as no side.
    EXPECT_EQ(kPlane.WhichSide(NiPoint3(9.0f, 9.0f, 2.0f)), NiPlane::NO_SIDE);
    NiPlane kThroughPoints(NiPoint3::ZERO, NiPoint3::UNIT_X, NiPoint3::UNIT_Y);
    EXPECT_EQ(kThroughPoints.GetNormal(), NiPoint3::UNIT_Z);
    EXPECT_EQ(kThroughPoints.GetConstant(), 0.0f);
}

TEST(NiBound, ComputeMergeAndUpdate)
{
    const NiPoint3 akPoints[] = {
        {-1.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, -0.5f}};
    NiBound kBound;
    kBound.ComputeFromData(4, akPoints);
    // The center is the middle of the points' box, not their average: x spans -1..3, y 0..1, z
    // -0.5..0.
    EXPECT_EQ(kBound.GetCenter(), NiPoint3(1.0f, 0.5f, -0.25f));
    for (const NiPoint3& kPoint : akPoints)
        EXPECT_LE((kPoint - kBound.GetCenter()).Length(), kBound.GetRadius() * 1.000001f);
    kBound.ComputeFromData(0, akPoints);
    // With zero points the bound becomes a zero sphere at the origin.
    EXPECT_EQ(kBound, NiBound(NiPoint3::ZERO, 0.0f));

    NiBound kLeft(NiPoint3(-2.0f, 0.0f, 0.0f), 1.0f);
    NiBound kRight(NiPoint3(4.0f, 0.0f, 0.0f), 2.0f);
    kLeft.Merge(&kRight);
    // Left covers x -3..-1 and right 2..6, so the merged sphere spans -3..6: center 1.5, radius
    // 4.5.
    EXPECT_EQ(kLeft, NiBound(NiPoint3(1.5f, 0.0f, 0.0f), 4.5f));
    NiBound kInside(NiPoint3(2.0f, 0.0f, 0.0f), 0.5f);
    NiBound kMerged = kLeft;
    kMerged.Merge(&kInside);
    EXPECT_EQ(kMerged, kLeft);
    kInside.Merge(&kLeft);
    // Merging a larger sphere into one it encloses yields the larger sphere.
    EXPECT_EQ(kInside, kLeft);

    NiTransform kTransform;
    kTransform.m_Translate = NiPoint3(0.0f, 10.0f, 0.0f);
    kTransform.m_fScale = 2.0f;
    NiBound kMoved;
    kMoved.Update(NiBound(NiPoint3::UNIT_X, 1.5f), kTransform);
    // Center (1,0,0) scaled by 2 and moved by (0,10,0) gives (2,10,0); radius 1.5 * 2 = 3.
    EXPECT_EQ(kMoved, NiBound(NiPoint3(2.0f, 10.0f, 0.0f), 3.0f));
    EXPECT_EQ(kMoved.WhichSide(NiPlane(NiPoint3::UNIT_Y, 5.0f)), NiPlane::POSITIVE_SIDE);
    // At y = 10 the center is 5 above the first plane, beyond radius 3, but only 1 below the
    // second, so the sphere straddles it.
    EXPECT_EQ(kMoved.WhichSide(NiPlane(NiPoint3::UNIT_Y, 11.0f)), NiPlane::NO_SIDE);
}

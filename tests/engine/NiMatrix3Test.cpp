/*
 * Tests NiMatrix3, NiQuaternion and NiTransform. The checks cover: the switchable multiply
 * routines agreeing bit for bit and backing the * operators; which way the axis rotations turn;
 * Euler-angle round trips, including the locked quarter-turn case; inverse, determinant and row
 * and column access; quaternion–matrix conversion; and transform composition and inversion.
 * ExpectNear compares matrices entry by entry and points component by component within a
 * tolerance. The NiMatrix3Multiply fixture matters because the selected multiply routines are
 * static state that every later product goes through.
 */
#include "NiMatrix3.h"
#include "NiQuaternion.h"
#include "NiTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
// The float nearest to pi/2, used for quarter turns.
constexpr float HALF_PI = 1.5707964f;

void ExpectNear(const NiMatrix3& kA, const NiMatrix3& kB, float fTolerance = 1e-5f)
{
    for (unsigned int uiRow = 0; uiRow < 3; ++uiRow)
        for (unsigned int uiCol = 0; uiCol < 3; ++uiCol)
            EXPECT_NEAR(kA.GetEntry(uiRow, uiCol), kB.GetEntry(uiRow, uiCol), fTolerance)
                << uiRow << "," << uiCol;
}

void ExpectNear(const NiPoint3& kA, const NiPoint3& kB, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(kA.x, kB.x, fTolerance);
    EXPECT_NEAR(kA.y, kB.y, fTolerance);
    EXPECT_NEAR(kA.z, kB.z, fTolerance);
}

NiMatrix3 RandomMatrix(std::mt19937& kRandom)
{
    // The wide range of values makes rounding differences between the two multiply paths likely to
    // appear.
    std::uniform_real_distribution<float> kValue(-1000.0f, 1000.0f);
    NiMatrix3 kMatrix;
    for (unsigned int uiRow = 0; uiRow < 3; ++uiRow)
        for (unsigned int uiCol = 0; uiCol < 3; ++uiCol)
            kMatrix.SetEntry(uiRow, uiCol, kValue(kRandom));
    return kMatrix;
}

// Restores the default multiply routines whatever a test switched.
class NiMatrix3Multiply : public ::testing::Test
{
protected:
    void TearDown() override
    {
        NiMatrix3::SetMultiplyMatrixMatrixFunc(NiMatrix3::MultiplyMatrixMatrix_Default);
        NiMatrix3::SetMultiplyMatrixPointFunc(NiMatrix3::MultiplyMatrixPoint_Default);
    }
};
} // namespace

TEST_F(NiMatrix3Multiply, SSERoutinesGiveTheDefaultResultsBitForBit)
{
    std::mt19937 kRandom(7);
    std::uniform_real_distribution<float> kValue(-1000.0f, 1000.0f);
    for (int i = 0; i < 2000; ++i)
    {
        NiMatrix3 kA = RandomMatrix(kRandom);
        NiMatrix3 kB = RandomMatrix(kRandom);
        NiPoint3 kP(kValue(kRandom), kValue(kRandom), kValue(kRandom));
        NiMatrix3 kDefault = NiMatrix3::MultiplyMatrixMatrix_Default(kA, kB);
        NiMatrix3 kSSE = NiMatrix3::MultiplyMatrixMatrix_SSE(kA, kB);
        // memcmp over the whole entry array demands identical bits, not just closeness. Any change
        // in the order of float additions in the SSE path would show here.
        ASSERT_EQ(std::memcmp(kDefault.m_pEntry, kSSE.m_pEntry, sizeof(kSSE.m_pEntry)), 0);
        NiPoint3 kDefaultPoint = NiMatrix3::MultiplyMatrixPoint_Default(kA, kP);
        NiPoint3 kSSEPoint = NiMatrix3::MultiplyMatrixPoint_SSE(kA, kP);
        ASSERT_EQ(std::memcmp(&kDefaultPoint, &kSSEPoint, sizeof(NiPoint3)), 0);
    }
}

TEST_F(NiMatrix3Multiply, OperatorsGoThroughTheSwitchableRoutines)
{
    // The counters are static so the lambdas need no capture, which lets them convert to the plain
    // function pointers the setters store.
    static int s_iMatrixCalls = 0;
    static int s_iPointCalls = 0;
    NiMatrix3::SetMultiplyMatrixMatrixFunc(
        [](const NiMatrix3& kA, const NiMatrix3& kB)
        {
            ++s_iMatrixCalls;
            return NiMatrix3::MultiplyMatrixMatrix_SSE(kA, kB);
        });
    NiMatrix3::SetMultiplyMatrixPointFunc(
        [](const NiMatrix3& kM, const NiPoint3& kP)
        {
            ++s_iPointCalls;
            return NiMatrix3::MultiplyMatrixPoint_SSE(kM, kP);
        });
    NiMatrix3 kRotation;
    kRotation.MakeZRotation(HALF_PI);
    // One matrix product and one matrix-point product must each pass through the installed routine
    // exactly once.
    NiMatrix3 kProduct = kRotation * kRotation;
    NiPoint3 kPoint = kRotation * NiPoint3::UNIT_X;
    EXPECT_EQ(s_iMatrixCalls, 1);
    EXPECT_EQ(s_iPointCalls, 1);
    // A positive quarter turn about Z sends +X to -Y, and two quarter turns send +X to -X.
    ExpectNear(kPoint, NiPoint3(0.0f, -1.0f, 0.0f));
    ExpectNear(kProduct * NiPoint3::UNIT_X, NiPoint3(-1.0f, 0.0f, 0.0f));

    NiMatrix3::SetMultiplyMatrixPointFunc(nullptr); // null restores the default
    EXPECT_EQ(NiMatrix3::GetMultiplyMatrixPointFunc(), &NiMatrix3::MultiplyMatrixPoint_Default);
}

TEST(NiMatrix3, RotationsAreClockwiseAboutTheirAxes)
{
    NiMatrix3 kX, kY, kZ;
    kX.MakeXRotation(HALF_PI);
    kY.MakeYRotation(HALF_PI);
    kZ.MakeZRotation(HALF_PI);
    // Each positive quarter turn takes the next axis to the negative of the one after it (Y to -Z,
    // Z to -X, X to -Y). This is the reverse of the right-hand rule applied to column vectors.
    ExpectNear(kX * NiPoint3::UNIT_Y, NiPoint3(0.0f, 0.0f, -1.0f));
    ExpectNear(kY * NiPoint3::UNIT_Z, NiPoint3(-1.0f, 0.0f, 0.0f));
    ExpectNear(kZ * NiPoint3::UNIT_X, NiPoint3(0.0f, -1.0f, 0.0f));

    NiMatrix3 kAxis;
    // MakeRotation about the unit Y axis must equal MakeYRotation by the same angle.
    kAxis.MakeRotation(0.7f, NiPoint3::UNIT_Y);
    NiMatrix3 kExpected;
    kExpected.MakeYRotation(0.7f);
    ExpectNear(kAxis, kExpected);

    // Row vector times matrix is the transpose's product.
    NiPoint3 kP(1.0f, 2.0f, 3.0f);
    ExpectNear(kP * kAxis, kAxis.Transpose() * kP);
}

TEST(NiMatrix3, RotationTurnsTheYAxisOntoADirectionAboutTheirCrossProduct)
{
    NiPoint3 kDirection(1.0f, 2.0f, -0.5f);
    kDirection.Unitize();
    NiPoint3 kAxis = kDirection.UnitCross(NiPoint3::UNIT_Y);
    NiMatrix3 kRotation;
    // UNIT_Y * kDirection is a dot product of two unit vectors, so acos gives the angle between
    // them. Turning Y by that angle about direction × Y must land on the direction.
    kRotation.MakeRotation(std::acos(NiPoint3::UNIT_Y * kDirection), kAxis);
    ExpectNear(kRotation * NiPoint3::UNIT_Y, kDirection);
}

TEST(NiMatrix3, EulerAnglesRoundTrip)
{
    const float afAngles[][3] = {
        {0.3f, -0.4f, 1.2f}, {-2.5f, 1.1f, 0.1f}, {0.0f, 0.0f, 0.0f}, {3.0f, -1.5f, -3.0f}};
    for (const auto& afAngle : afAngles)
    {
        NiMatrix3 kMatrix;
        kMatrix.FromEulerAnglesXYZ(afAngle[0], afAngle[1], afAngle[2]);
        NiMatrix3 kX, kY, kZ;
        kX.MakeXRotation(afAngle[0]);
        kY.MakeYRotation(afAngle[1]);
        kZ.MakeZRotation(afAngle[2]);
        // FromEulerAnglesXYZ must equal the product of the X, Y and Z single-axis rotations, in
        // that order.
        ExpectNear(kMatrix, kX * kY * kZ);
        float fX, fY, fZ;
        EXPECT_TRUE(kMatrix.ToEulerAnglesXYZ(fX, fY, fZ));
        EXPECT_NEAR(fX, afAngle[0], 1e-4f);
        EXPECT_NEAR(fY, afAngle[1], 1e-4f);
        EXPECT_NEAR(fZ, afAngle[2], 1e-4f);
    }
    // At a quarter turn about Y only X - Z is defined; the answer rebuilds the same matrix.
    for (float fMiddle : {HALF_PI, -HALF_PI})
    {
        NiMatrix3 kLocked;
        kLocked.FromEulerAnglesXYZ(0.5f, fMiddle, 0.2f);
        float fX, fY, fZ;
        // In the locked case the decomposition returns false and pins Z to zero, so X carries the
        // whole angle that still matters. Rebuilding must then reproduce the matrix.
        EXPECT_FALSE(kLocked.ToEulerAnglesXYZ(fX, fY, fZ));
        EXPECT_EQ(fZ, 0.0f);
        NiMatrix3 kRebuilt;
        kRebuilt.FromEulerAnglesXYZ(fX, fY, fZ);
        ExpectNear(kRebuilt, kLocked, 1e-3f);
    }
}

TEST(NiMatrix3, InverseTransposeRowsAndColumns)
{
    // The constructor takes rows, as GetRow(1) confirms. The rows are (2,0,1), (1,3,0) and
    // (0,1,4), so the determinant is 2·12 − 0 + 1·1 = 25.
    NiMatrix3 kM(2.0f, 0.0f, 1.0f, 1.0f, 3.0f, 0.0f, 0.0f, 1.0f, 4.0f);
    NiMatrix3 kInverse;
    ASSERT_TRUE(kM.Inverse(kInverse));
    ExpectNear(kM * kInverse, NiMatrix3::IDENTITY);
    EXPECT_NEAR(kM.Determinant(), 25.0f, 1e-5f);

    // The second row is twice the first, so the determinant is zero. The out-parameter Inverse
    // must leave its target unchanged, and the returning form gives ZERO.
    NiMatrix3 kSingular(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f, 0.0f, 1.0f, 0.0f);
    NiMatrix3 kUnchanged = NiMatrix3::IDENTITY;
    EXPECT_FALSE(kSingular.Inverse(kUnchanged));
    EXPECT_TRUE(kUnchanged.IsIdentity());
    EXPECT_EQ(kSingular.Inverse(), NiMatrix3::ZERO);

    NiPoint3 kRow, kCol;
    kM.GetRow(1, kRow);
    kM.GetCol(2, kCol);
    EXPECT_EQ(kRow, NiPoint3(1.0f, 3.0f, 0.0f));
    EXPECT_EQ(kCol, NiPoint3(1.0f, 0.0f, 4.0f));
    kM.SetCol(0, NiPoint3(7.0f, 8.0f, 9.0f));
    // SetCol(0, (7,8,9)) puts 9 at entry (2,0), which the transpose moves to (0,2).
    EXPECT_EQ(kM.Transpose().GetEntry(0, 2), 9.0f);
    // The identity is symmetric, so this checks the three-point constructor without fixing whether
    // the points become rows or columns.
    EXPECT_EQ(NiMatrix3(NiPoint3::UNIT_X, NiPoint3::UNIT_Y, NiPoint3::UNIT_Z), NiMatrix3::IDENTITY);
    NiMatrix3 kZero = kM;
    kZero.MakeZero();
    EXPECT_EQ(kZero, NiMatrix3::ZERO);
}

TEST(NiQuaternion, StoredWFirstAndAgreesWithMatrixRotations)
{
    NiQuaternion kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
    float afStored[4];
    // The raw copy shows w is stored first, because only w is 1 in this quaternion.
    std::memcpy(afStored, &kIdentity, sizeof(afStored));
    EXPECT_EQ(afStored[0], 1.0f);
    EXPECT_EQ(afStored[1], 0.0f);

    NiPoint3 kAxis(1.0f, -2.0f, 0.5f);
    kAxis.Unitize();
    // Built from angle 1.1 about a unit axis, its matrix must match MakeRotation with the same
    // arguments.
    NiQuaternion kQ(1.1f, kAxis);
    NiMatrix3 kFromQuaternion, kExpected;
    kQ.ToRotation(kFromQuaternion);
    kExpected.MakeRotation(1.1f, kAxis);
    ExpectNear(kFromQuaternion, kExpected);

    NiQuaternion kBack;
    kBack.FromRotation(kExpected);
    // q and -q give the same rotation, so only |dot| close to 1 is required.
    EXPECT_NEAR(std::fabs(NiQuaternion::Dot(kBack, kQ)), 1.0f, 1e-5f);
    float fAngle;
    NiPoint3 kBackAxis;
    kBack.ToAngleAxis(fAngle, kBackAxis);
    EXPECT_NEAR(fAngle, 1.1f, 1e-4f);
    ExpectNear(kBackAxis, kAxis, 1e-4f);

    // Matrices are transposed rotations, so the Hamilton product maps to the reversed matrix product.
    NiQuaternion kOther(0.4f, NiPoint3::UNIT_Z);
    NiMatrix3 kOtherMatrix, kProductMatrix;
    kOther.ToRotation(kOtherMatrix);
    (kQ * kOther).ToRotation(kProductMatrix);
    ExpectNear(kProductMatrix, kOtherMatrix * kExpected);
}

TEST(NiTransform, CompositionInverseAndPoints)
{
    NiTransform kA, kB;
    kA.m_Rotate.MakeZRotation(0.5f);
    kA.m_Translate = NiPoint3(1.0f, 2.0f, 3.0f);
    kA.m_fScale = 2.0f;
    kB.m_Rotate.MakeXRotation(-1.0f);
    kB.m_Translate = NiPoint3(-4.0f, 0.5f, 0.0f);
    kB.m_fScale = 0.5f;
    NiPoint3 kP(0.3f, -0.7f, 2.0f);
    // All three parts of each transform are non-trivial, and applying the composed transform must
    // equal applying kB and then kA.
    ExpectNear((kA * kB) * kP, kA * (kB * kP));

    NiTransform kInverse;
    ASSERT_TRUE(kA.Invert(kInverse));
    ExpectNear(kInverse * (kA * kP), kP);

    NiTransform kIdentity;
    // A default NiTransform must act as the identity, so exact equality is used here rather than a
    // tolerance.
    EXPECT_EQ(kIdentity * kP, kP);
    kA.MakeIdentity();
    EXPECT_EQ(kA, kIdentity);
    kB.m_fScale = 0.0f;
    // With a scale of zero there is no inverse, so Invert reports failure.
    EXPECT_FALSE(kB.Invert(kInverse));
}

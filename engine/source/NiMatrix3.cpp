/*
 * A 3×3 float matrix stored as m_pEntry[row][col]. It builds axis and Euler rotations, converts
 * back to Euler angles, and inverts through the adjugate. Matrix-matrix and matrix-point products
 * go through two atomic function pointers that start at the plain routines. NiMatrix3SSE.cpp
 * supplies alternatives, and setting null restores the plain routine. The free point-times-matrix
 * operator treats the point as a row vector and bypasses those pointers.
 */
#include "NiMatrix3.h"

#include <cmath>

const NiMatrix3 NiMatrix3::ZERO;
const NiMatrix3 NiMatrix3::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);

// Only the pointer itself is atomic: swapping it while other threads multiply is race-free, with
// no ordering beyond that.
std::atomic<NiMatrix3::MultiplyMatrixMatrixFunc> NiMatrix3::ms_pfnMultiplyMatrixMatrix{
    &NiMatrix3::MultiplyMatrixMatrix_Default};
std::atomic<NiMatrix3::MultiplyMatrixPointFunc> NiMatrix3::ms_pfnMultiplyMatrixPoint{
    &NiMatrix3::MultiplyMatrixPoint_Default};

NiMatrix3::NiMatrix3(const NiPoint3& kCol0, const NiPoint3& kCol1, const NiPoint3& kCol2)
{
    SetCol(0, kCol0);
    SetCol(1, kCol1);
    SetCol(2, kCol2);
}

void NiMatrix3::GetRow(unsigned int uiRow, NiPoint3& kRow) const
{
    kRow = NiPoint3(m_pEntry[uiRow][0], m_pEntry[uiRow][1], m_pEntry[uiRow][2]);
}

void NiMatrix3::SetRow(unsigned int uiRow, const NiPoint3& kRow)
{
    m_pEntry[uiRow][0] = kRow.x;
    m_pEntry[uiRow][1] = kRow.y;
    m_pEntry[uiRow][2] = kRow.z;
}

void NiMatrix3::GetCol(unsigned int uiCol, NiPoint3& kCol) const
{
    kCol = NiPoint3(m_pEntry[0][uiCol], m_pEntry[1][uiCol], m_pEntry[2][uiCol]);
}

void NiMatrix3::SetCol(unsigned int uiCol, const NiPoint3& kCol)
{
    m_pEntry[0][uiCol] = kCol.x;
    m_pEntry[1][uiCol] = kCol.y;
    m_pEntry[2][uiCol] = kCol.z;
}

void NiMatrix3::MakeZero()
{
    *this = ZERO;
}

void NiMatrix3::MakeIdentity()
{
    *this = IDENTITY;
}

void NiMatrix3::MakeDiagonal(float fD0, float fD1, float fD2)
{
    *this = NiMatrix3(fD0, 0.0f, 0.0f, 0.0f, fD1, 0.0f, 0.0f, 0.0f, fD2);
}

void NiMatrix3::MakeXRotation(float fAngle)
{
    float fSin = std::sin(fAngle);
    float fCos = std::cos(fAngle);
    *this = NiMatrix3(1.0f, 0.0f, 0.0f, 0.0f, fCos, fSin, 0.0f, -fSin, fCos);
}

void NiMatrix3::MakeYRotation(float fAngle)
{
    float fSin = std::sin(fAngle);
    float fCos = std::cos(fAngle);
    *this = NiMatrix3(fCos, 0.0f, -fSin, 0.0f, 1.0f, 0.0f, fSin, 0.0f, fCos);
}

void NiMatrix3::MakeZRotation(float fAngle)
{
    float fSin = std::sin(fAngle);
    float fCos = std::cos(fAngle);
    *this = NiMatrix3(fCos, fSin, 0.0f, -fSin, fCos, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Axis-angle formula with no normalisation: the result is a rotation only when kAxis has unit
// length.
void NiMatrix3::MakeRotation(float fAngle, const NiPoint3& kAxis)
{
    float fSin = std::sin(fAngle);
    float fCos = std::cos(fAngle);
    float fT = 1.0f - fCos;
    float fX = kAxis.x, fY = kAxis.y, fZ = kAxis.z;
    *this = NiMatrix3(fCos + fT * fX * fX, fT * fX * fY + fSin * fZ, fT * fX * fZ - fSin * fY,
                      fT * fX * fY - fSin * fZ, fCos + fT * fY * fY, fT * fY * fZ + fSin * fX,
                      fT * fX * fZ + fSin * fY, fT * fY * fZ - fSin * fX, fCos + fT * fZ * fZ);
}

void NiMatrix3::FromEulerAnglesXYZ(float fX, float fY, float fZ)
{
    NiMatrix3 kX, kY, kZ;
    kX.MakeXRotation(fX);
    kY.MakeYRotation(fY);
    kZ.MakeZRotation(fZ);
    *this = MultiplyMatrixMatrix_Default(MultiplyMatrixMatrix_Default(kX, kY), kZ);
}

bool NiMatrix3::ToEulerAnglesXYZ(float& fX, float& fY, float& fZ) const
{
    // Strict bounds send exactly ±1 to the lock branch. Example: m[0][2] = -1 gives fSinY = 1,
    // which fails fSinY < 1. fY then takes the positive constant, fZ becomes 0, fX comes from
    // m[1][0] and m[1][1], and the call returns false.
    float fSinY = -m_pEntry[0][2];
    if (fSinY < 1.0f && fSinY > -1.0f)
    {
        fY = std::asin(fSinY);
        fX = std::atan2(m_pEntry[1][2], m_pEntry[2][2]);
        fZ = std::atan2(m_pEntry[0][1], m_pEntry[0][0]);
        return true;
    }
    // Gimbal lock: only X - Z (or X + Z) is defined; take Z = 0.
    fY = fSinY > 0.0f ? 1.5707964f : -1.5707964f;
    fZ = 0.0f;
    fX = std::atan2(fSinY > 0.0f ? m_pEntry[1][0] : -m_pEntry[1][0], m_pEntry[1][1]);
    return false;
}

NiMatrix3 NiMatrix3::Transpose() const
{
    return NiMatrix3(m_pEntry[0][0], m_pEntry[1][0], m_pEntry[2][0], m_pEntry[0][1], m_pEntry[1][1],
                     m_pEntry[2][1], m_pEntry[0][2], m_pEntry[1][2], m_pEntry[2][2]);
}

float NiMatrix3::Determinant() const
{
    const float(*m)[3] = m_pEntry;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool NiMatrix3::Inverse(NiMatrix3& kInverse) const
{
    const float(*m)[3] = m_pEntry;
    NiMatrix3 kAdjugate(m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
                        m[0][1] * m[1][2] - m[0][2] * m[1][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
                        m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                        m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
                        m[0][0] * m[1][1] - m[0][1] * m[1][0]);
    // Cofactor expansion along the first row, reusing the adjugate's first column.
    float fDeterminant = m[0][0] * kAdjugate.m_pEntry[0][0] + m[0][1] * kAdjugate.m_pEntry[1][0] +
                         m[0][2] * kAdjugate.m_pEntry[2][0];
    // A zero, infinite or NaN determinant returns false and leaves kInverse untouched.
    if (fDeterminant == 0.0f || !std::isfinite(fDeterminant))
        return false;
    kInverse = kAdjugate * (1.0f / fDeterminant);
    return true;
}

// For a singular matrix this returns a default-constructed matrix, the same value ZERO holds, with
// no way to tell failure apart.
NiMatrix3 NiMatrix3::Inverse() const
{
    NiMatrix3 kInverse;
    Inverse(kInverse);
    return kInverse;
}

// Exact comparison: a product of rotations that should cancel out but drifts by rounding is not
// the identity.
bool NiMatrix3::IsIdentity() const
{
    return *this == IDENTITY;
}

bool NiMatrix3::operator==(const NiMatrix3& kM) const
{
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        for (int iCol = 0; iCol < 3; ++iCol)
        {
            if (m_pEntry[iRow][iCol] != kM.m_pEntry[iRow][iCol])
                return false;
        }
    }
    return true;
}

NiMatrix3 NiMatrix3::operator+(const NiMatrix3& kM) const
{
    NiMatrix3 kSum;
    for (int iRow = 0; iRow < 3; ++iRow)
        for (int iCol = 0; iCol < 3; ++iCol)
            kSum.m_pEntry[iRow][iCol] = m_pEntry[iRow][iCol] + kM.m_pEntry[iRow][iCol];
    return kSum;
}

NiMatrix3 NiMatrix3::operator-(const NiMatrix3& kM) const
{
    NiMatrix3 kDifference;
    for (int iRow = 0; iRow < 3; ++iRow)
        for (int iCol = 0; iCol < 3; ++iCol)
            kDifference.m_pEntry[iRow][iCol] = m_pEntry[iRow][iCol] - kM.m_pEntry[iRow][iCol];
    return kDifference;
}

NiMatrix3 NiMatrix3::operator*(float fScalar) const
{
    NiMatrix3 kScaled;
    for (int iRow = 0; iRow < 3; ++iRow)
        for (int iCol = 0; iCol < 3; ++iCol)
            kScaled.m_pEntry[iRow][iCol] = m_pEntry[iRow][iCol] * fScalar;
    return kScaled;
}

void NiMatrix3::SetMultiplyMatrixMatrixFunc(MultiplyMatrixMatrixFunc pfnFunc)
{
    // Passing null restores the plain routine, so the stored pointer is never null.
    ms_pfnMultiplyMatrixMatrix.store(pfnFunc ? pfnFunc : &MultiplyMatrixMatrix_Default,
                                     std::memory_order_relaxed);
}

void NiMatrix3::SetMultiplyMatrixPointFunc(MultiplyMatrixPointFunc pfnFunc)
{
    ms_pfnMultiplyMatrixPoint.store(pfnFunc ? pfnFunc : &MultiplyMatrixPoint_Default,
                                    std::memory_order_relaxed);
}

NiMatrix3::MultiplyMatrixMatrixFunc NiMatrix3::GetMultiplyMatrixMatrixFunc()
{
    return ms_pfnMultiplyMatrixMatrix.load(std::memory_order_relaxed);
}

NiMatrix3::MultiplyMatrixPointFunc NiMatrix3::GetMultiplyMatrixPointFunc()
{
    return ms_pfnMultiplyMatrixPoint.load(std::memory_order_relaxed);
}

// Each entry sums terms 0, 1, 2 in that order. The SSE routine keeps the same order to give the
// same bits.
NiMatrix3 NiMatrix3::MultiplyMatrixMatrix_Default(const NiMatrix3& kLeft, const NiMatrix3& kRight)
{
    const float(*a)[3] = kLeft.m_pEntry;
    const float(*b)[3] = kRight.m_pEntry;
    NiMatrix3 kProduct;
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        for (int iCol = 0; iCol < 3; ++iCol)
            kProduct.m_pEntry[iRow][iCol] =
                a[iRow][0] * b[0][iCol] + a[iRow][1] * b[1][iCol] + a[iRow][2] * b[2][iCol];
    }
    return kProduct;
}

NiPoint3 NiMatrix3::MultiplyMatrixPoint_Default(const NiMatrix3& kMatrix, const NiPoint3& kPoint)
{
    const float(*m)[3] = kMatrix.m_pEntry;
    return NiPoint3(m[0][0] * kPoint.x + m[0][1] * kPoint.y + m[0][2] * kPoint.z,
                    m[1][0] * kPoint.x + m[1][1] * kPoint.y + m[1][2] * kPoint.z,
                    m[2][0] * kPoint.x + m[2][1] * kPoint.y + m[2][2] * kPoint.z);
}

// Row vector times matrix: the same as MultiplyMatrixPoint_Default applied to the transpose. It
// never uses the installed routine.
NiPoint3 operator*(const NiPoint3& kP, const NiMatrix3& kM)
{
    const float(*m)[3] = kM.m_pEntry;
    return NiPoint3(kP.x * m[0][0] + kP.y * m[1][0] + kP.z * m[2][0],
                    kP.x * m[0][1] + kP.y * m[1][1] + kP.z * m[2][1],
                    kP.x * m[0][2] + kP.y * m[1][2] + kP.z * m[2][2]);
}

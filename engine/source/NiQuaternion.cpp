/*
 * Quaternion math in (w, x, y, z) order: product, normalization, angle-axis and rotation-matrix
 * conversions, and spherical interpolation.
 */
#include "NiQuaternion.h"

#include <cmath>

const NiQuaternion NiQuaternion::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f);

// Hamilton product, with this quaternion on the left.
NiQuaternion NiQuaternion::operator*(const NiQuaternion& kQ) const
{
    return NiQuaternion(m_fW * kQ.m_fW - m_fX * kQ.m_fX - m_fY * kQ.m_fY - m_fZ * kQ.m_fZ,
                        m_fW * kQ.m_fX + m_fX * kQ.m_fW + m_fY * kQ.m_fZ - m_fZ * kQ.m_fY,
                        m_fW * kQ.m_fY - m_fX * kQ.m_fZ + m_fY * kQ.m_fW + m_fZ * kQ.m_fX,
                        m_fW * kQ.m_fZ + m_fX * kQ.m_fY - m_fY * kQ.m_fX + m_fZ * kQ.m_fW);
}

// A zero quaternion is left unchanged instead of being divided by zero.
void NiQuaternion::Normalize()
{
    float fLength = std::sqrt(Dot(*this, *this));
    if (fLength > 0.0f)
        *this = *this * (1.0f / fLength);
}

// The result is unit length only when kAxis is unit length. For example, an angle of pi about (0,
// 0, 1) gives (0, 0, 0, 1).
void NiQuaternion::FromAngleAxis(float fAngle, const NiPoint3& kAxis)
{
    float fHalf = 0.5f * fAngle;
    float fSin = std::sin(fHalf);
    SetValues(std::cos(fHalf), fSin * kAxis.x, fSin * kAxis.y, fSin * kAxis.z);
}

// The axis is the vector part scaled to unit length, and the angle is 2 times acos(w). With no
// vector part, the result is angle 0 about UNIT_X.
void NiQuaternion::ToAngleAxis(float& fAngle, NiPoint3& kAxis) const
{
    float fSqrLength = m_fX * m_fX + m_fY * m_fY + m_fZ * m_fZ;
    if (fSqrLength > 0.0f)
    {
        // w is clamped to the range -1 to 1, because rounding can push it just outside the range
        // where acos is defined.
        float fW = m_fW > 1.0f ? 1.0f : (m_fW < -1.0f ? -1.0f : m_fW);
        fAngle = 2.0f * std::acos(fW);
        float fInverse = 1.0f / std::sqrt(fSqrLength);
        kAxis = NiPoint3(m_fX * fInverse, m_fY * fInverse, m_fZ * fInverse);
    }
    else
    {
        fAngle = 0.0f;
        kAxis = NiPoint3::UNIT_X;
    }
}

// The matrices of this engine are the transposes of the textbook rotations, so the textbook formulas
// are used with the off-diagonal roles swapped.
void NiQuaternion::ToRotation(NiMatrix3& kRotation) const
{
    float fTx = 2.0f * m_fX, fTy = 2.0f * m_fY, fTz = 2.0f * m_fZ;
    float fTwx = fTx * m_fW, fTwy = fTy * m_fW, fTwz = fTz * m_fW;
    float fTxx = fTx * m_fX, fTxy = fTy * m_fX, fTxz = fTz * m_fX;
    float fTyy = fTy * m_fY, fTyz = fTz * m_fY, fTzz = fTz * m_fZ;
    kRotation = NiMatrix3(1.0f - (fTyy + fTzz), fTxy + fTwz, fTxz - fTwy, fTxy - fTwz, 1.0f - (fTxx + fTzz),
                          fTyz + fTwx, fTxz + fTwy, fTyz - fTwx, 1.0f - (fTxx + fTyy));
}

void NiQuaternion::FromRotation(const NiMatrix3& kRotation)
{
    // The input is transposed back to textbook form before the standard extraction below.
    NiMatrix3 kTextbook = kRotation.Transpose();
    const float(*m)[3] = kTextbook.m_pEntry;
    float fTrace = m[0][0] + m[1][1] + m[2][2];
    // A positive trace means w is the largest term. For the identity, the trace is 3, the root is
    // 2, w is 1 and x, y and z are 0.
    if (fTrace > 0.0f)
    {
        float fRoot = std::sqrt(fTrace + 1.0f);
        float fHalfInverse = 0.5f / fRoot;
        SetValues(0.5f * fRoot, (m[2][1] - m[1][2]) * fHalfInverse, (m[0][2] - m[2][0]) * fHalfInverse,
                  (m[1][0] - m[0][1]) * fHalfInverse);
        return;
    }
    // Uses the largest diagonal entry, so the square root stays well away from zero. j and k
    // follow i cyclically; for example, i = 2 gives j = 0 and k = 1.
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    int j = (i + 1) % 3;
    int k = (j + 1) % 3;
    float fRoot = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    float afXYZ[3];
    afXYZ[i] = 0.5f * fRoot;
    float fHalfInverse = 0.5f / fRoot;
    afXYZ[j] = (m[j][i] + m[i][j]) * fHalfInverse;
    afXYZ[k] = (m[k][i] + m[i][k]) * fHalfInverse;
    SetValues((m[k][j] - m[j][k]) * fHalfInverse, afXYZ[0], afXYZ[1], afXYZ[2]);
}

// Flips kQ when the dot product is negative, so the blend takes the shorter arc. For inputs with a
// dot product of 0 (angle pi/2) and fT = 0.5, each weight is sin(pi/4) / sin(pi/2), about 0.7071.
NiQuaternion NiQuaternion::Slerp(float fT, const NiQuaternion& kP, const NiQuaternion& kQ)
{
    float fCos = Dot(kP, kQ);
    NiQuaternion kTarget = kQ;
    if (fCos < 0.0f)
    {
        fCos = -fCos;
        kTarget = -kQ;
    }
    // Close to 1, sin(angle) is nearly 0 and the division would blow up. A normalized linear blend
    // is used instead.
    if (fCos > 0.9995f)
    {
        NiQuaternion kLinear = kP * (1.0f - fT) + kTarget * fT;
        kLinear.Normalize();
        return kLinear;
    }
    float fAngle = std::acos(fCos);
    float fInverseSin = 1.0f / std::sin(fAngle);
    return kP * (std::sin((1.0f - fT) * fAngle) * fInverseSin) +
           kTarget * (std::sin(fT * fAngle) * fInverseSin);
}

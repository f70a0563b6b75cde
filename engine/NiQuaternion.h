#pragma once

#include "NiEngineExport.h"
#include "NiMatrix3.h"
#include "NiPoint3.h"

// Rotation quaternion of 32-bit floats, stored w, x, y, z in that order. Conversions to and from
// matrices follow NiMatrix3's rotation convention: FromAngleAxis(a, axis) gives the matrix of
// NiMatrix3::MakeRotation(a, axis).
class NIENGINE_API NiQuaternion
{
public:
    constexpr NiQuaternion() : m_fW(1.0f), m_fX(0.0f), m_fY(0.0f), m_fZ(0.0f) {}
    constexpr NiQuaternion(float fW, float fX, float fY, float fZ) : m_fW(fW), m_fX(fX), m_fY(fY), m_fZ(fZ) {}
    NiQuaternion(float fAngle, const NiPoint3& kAxis) { FromAngleAxis(fAngle, kAxis); }

    float GetW() const { return m_fW; }
    float GetX() const { return m_fX; }
    float GetY() const { return m_fY; }
    float GetZ() const { return m_fZ; }
    void SetW(float fW) { m_fW = fW; }
    void SetX(float fX) { m_fX = fX; }
    void SetY(float fY) { m_fY = fY; }
    void SetZ(float fZ) { m_fZ = fZ; }
    void SetValues(float fW, float fX, float fY, float fZ)
    {
        m_fW = fW;
        m_fX = fX;
        m_fY = fY;
        m_fZ = fZ;
    }

    bool operator==(const NiQuaternion& kQ) const
    {
        return m_fW == kQ.m_fW && m_fX == kQ.m_fX && m_fY == kQ.m_fY && m_fZ == kQ.m_fZ;
    }
    bool operator!=(const NiQuaternion& kQ) const { return !(*this == kQ); }
    NiQuaternion operator+(const NiQuaternion& kQ) const
    {
        return NiQuaternion(m_fW + kQ.m_fW, m_fX + kQ.m_fX, m_fY + kQ.m_fY, m_fZ + kQ.m_fZ);
    }
    NiQuaternion operator-(const NiQuaternion& kQ) const
    {
        return NiQuaternion(m_fW - kQ.m_fW, m_fX - kQ.m_fX, m_fY - kQ.m_fY, m_fZ - kQ.m_fZ);
    }
    NiQuaternion operator-() const { return NiQuaternion(-m_fW, -m_fX, -m_fY, -m_fZ); }
    NiQuaternion operator*(float fScalar) const
    {
        return NiQuaternion(m_fW * fScalar, m_fX * fScalar, m_fY * fScalar, m_fZ * fScalar);
    }
    // Hamilton product. With this engine's transposed rotation matrices, the matrix of p * q is
    // R(q) * R(p).
    NiQuaternion operator*(const NiQuaternion& kQ) const;

    static float Dot(const NiQuaternion& kP, const NiQuaternion& kQ)
    {
        return kP.m_fW * kQ.m_fW + kP.m_fX * kQ.m_fX + kP.m_fY * kQ.m_fY + kP.m_fZ * kQ.m_fZ;
    }
    // Scales to unit length; a zero quaternion stays as it is.
    void Normalize();
    // The inverse of a unit quaternion (its conjugate).
    NiQuaternion UnitInverse() const { return NiQuaternion(m_fW, -m_fX, -m_fY, -m_fZ); }

    void FromAngleAxis(float fAngle, const NiPoint3& kAxis);
    void ToAngleAxis(float& fAngle, NiPoint3& kAxis) const;
    void FromRotation(const NiMatrix3& kRotation);
    void ToRotation(NiMatrix3& kRotation) const;

    // Spherical interpolation from kP (fT = 0) to kQ (fT = 1) along the shorter arc.
    static NiQuaternion Slerp(float fT, const NiQuaternion& kP, const NiQuaternion& kQ);

    static const NiQuaternion IDENTITY;

    float m_fW, m_fX, m_fY, m_fZ;
};

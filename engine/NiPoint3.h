/*
 * A plain value vector of three floats, used for positions and directions. Arithmetic with another
 * point or a scalar works per component and returns a new point. The compound operators change the
 * point in place and return it. Three products are kept apart: operator* and Dot give the dot
 * product, Cross gives the cross product, and ComponentProduct multiplies x by x, y by y and z by
 * z.
 */
#pragma once

#include "NiEngineExport.h"

// Three-component vector of 32-bit floats; operator* between two points is the dot product.
class NIENGINE_API NiPoint3
{
public:
    constexpr NiPoint3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr NiPoint3(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    // There is no range check: 0 picks x, 1 picks y and any other index picks z, so [2], [5] and
    // [-1] all give z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Floats are compared exactly, with no tolerance, so two points computed by different routes
    // may compare unequal.
    bool operator==(const NiPoint3& kP) const { return x == kP.x && y == kP.y && z == kP.z; }
    bool operator!=(const NiPoint3& kP) const { return !(*this == kP); }

    NiPoint3 operator+(const NiPoint3& kP) const { return NiPoint3(x + kP.x, y + kP.y, z + kP.z); }
    NiPoint3 operator-(const NiPoint3& kP) const { return NiPoint3(x - kP.x, y - kP.y, z - kP.z); }
    NiPoint3 operator-() const { return NiPoint3(-x, -y, -z); }
    NiPoint3 operator*(float fScalar) const { return NiPoint3(x * fScalar, y * fScalar, z * fScalar); }
    NiPoint3 operator/(float fScalar) const { return NiPoint3(x / fScalar, y / fScalar, z / fScalar); }
    // A scalar result: (1, 2, 3) * (4, 5, 6) = 4 + 10 + 18 = 32.
    float operator*(const NiPoint3& kP) const { return x * kP.x + y * kP.y + z * kP.z; }
    NiPoint3& operator+=(const NiPoint3& kP)
    {
        x += kP.x;
        y += kP.y;
        z += kP.z;
        return *this;
    }
    NiPoint3& operator-=(const NiPoint3& kP)
    {
        x -= kP.x;
        y -= kP.y;
        z -= kP.z;
        return *this;
    }
    NiPoint3& operator*=(float fScalar)
    {
        x *= fScalar;
        y *= fScalar;
        z *= fScalar;
        return *this;
    }
    NiPoint3& operator/=(float fScalar)
    {
        x /= fScalar;
        y /= fScalar;
        z /= fScalar;
        return *this;
    }

    float Dot(const NiPoint3& kP) const { return *this * kP; }
    NiPoint3 Cross(const NiPoint3& kP) const
    {
        // The order of the operands matters: UNIT_X.Cross(UNIT_Y) traces to (0, 0, 1), and
        // swapping them gives (0, 0, -1).
        return NiPoint3(y * kP.z - z * kP.y, z * kP.x - x * kP.z, x * kP.y - y * kP.x);
    }
    // The cross product scaled to unit length (zero when the points are parallel).
    NiPoint3 UnitCross(const NiPoint3& kP) const;
    // Neither the dot nor the cross product: (1, 2, 3) and (4, 5, 6) give (4, 10, 18).
    NiPoint3 ComponentProduct(const NiPoint3& kP) const { return NiPoint3(x * kP.x, y * kP.y, z * kP.z); }

    float Length() const;
    // Needs no square root. Squared lengths order vectors the same way lengths do, so it suits
    // comparisons against a squared radius.
    float SqrLength() const { return x * x + y * y + z * z; }
    // Scales to unit length and returns the old length; a zero vector stays as it is.
    float Unitize();

    float x, y, z;

    static const NiPoint3 ZERO;
    static const NiPoint3 UNIT_X;
    static const NiPoint3 UNIT_Y;
    static const NiPoint3 UNIT_Z;
    static const NiPoint3 UNIT_ALL;
};

// Lets the scalar come first, so 2 * (1, 2, 3) gives (2, 4, 6).
inline NiPoint3 operator*(float fScalar, const NiPoint3& kP)
{
    return kP * fScalar;
}

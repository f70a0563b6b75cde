/*
 * A plain value vector of two floats. Arithmetic with another point or a scalar works per
 * component and returns a new point. The compound operators change the point in place and return
 * it, so calls can be chained. Between two points, operator* and Dot give the dot product.
 */
#pragma once

#include "NiEngineExport.h"

// Two-component vector of 32-bit floats.
class NIENGINE_API NiPoint2
{
public:
    constexpr NiPoint2() : x(0.0f), y(0.0f) {}
    constexpr NiPoint2(float fX, float fY) : x(fX), y(fY) {}

    // There is no range check: index 0 picks x and every other index picks y, so [1], [2] and [-1]
    // all give y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    // Floats are compared exactly, with no tolerance; a point holding NaN never equals itself.
    bool operator==(const NiPoint2& kP) const { return x == kP.x && y == kP.y; }
    bool operator!=(const NiPoint2& kP) const { return !(*this == kP); }

    NiPoint2 operator+(const NiPoint2& kP) const { return NiPoint2(x + kP.x, y + kP.y); }
    NiPoint2 operator-(const NiPoint2& kP) const { return NiPoint2(x - kP.x, y - kP.y); }
    NiPoint2 operator-() const { return NiPoint2(-x, -y); }
    NiPoint2 operator*(float fScalar) const { return NiPoint2(x * fScalar, y * fScalar); }
    // Zero is not checked for: under IEEE rules, (3, 0) / 0 gives (inf, NaN).
    NiPoint2 operator/(float fScalar) const { return NiPoint2(x / fScalar, y / fScalar); }
    // The dot product, not a scaling: (1, 2) * (3, 4) = 3 + 8 = 11.
    float operator*(const NiPoint2& kP) const { return x * kP.x + y * kP.y; }
    NiPoint2& operator+=(const NiPoint2& kP)
    {
        x += kP.x;
        y += kP.y;
        return *this;
    }
    NiPoint2& operator-=(const NiPoint2& kP)
    {
        x -= kP.x;
        y -= kP.y;
        return *this;
    }
    NiPoint2& operator*=(float fScalar)
    {
        x *= fScalar;
        y *= fScalar;
        return *this;
    }
    NiPoint2& operator/=(float fScalar)
    {
        x /= fScalar;
        y /= fScalar;
        return *this;
    }

    float Dot(const NiPoint2& kP) const { return *this * kP; }
    float Length() const;
    float SqrLength() const { return x * x + y * y; }
    // Scales to unit length and returns the old length; a zero vector stays as it is.
    float Unitize();

    float x, y;

    static const NiPoint2 ZERO;
    static const NiPoint2 UNIT_X;
    static const NiPoint2 UNIT_Y;
};

// Lets the scalar come first, so 2 * (1, 3) gives the same (2, 6) as (1, 3) * 2.
inline NiPoint2 operator*(float fScalar, const NiPoint2& kP)
{
    return kP * fScalar;
}

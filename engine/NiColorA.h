/*
 * An RGBA colour value in floats. Every operator acts on all four channels, alpha included, so
 * scaling by 0.5 also halves alpha. Equality is exact float comparison, and nothing is clamped.
 */
#pragma once

#include "NiEngineExport.h"

// Red, green, blue and alpha as 32-bit floats.
class NIENGINE_API NiColorA
{
public:
    // The default colour has alpha 0, fully zero, unlike the three-argument form.
    constexpr NiColorA() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    // Leaving out alpha gives 1, so NiColorA(1, 0, 0) is opaque red.
    constexpr NiColorA(float fR, float fG, float fB, float fA = 1.0f) : r(fR), g(fG), b(fB), a(fA) {}

    bool operator==(const NiColorA& kC) const { return r == kC.r && g == kC.g && b == kC.b && a == kC.a; }
    bool operator!=(const NiColorA& kC) const { return !(*this == kC); }
    NiColorA operator+(const NiColorA& kC) const { return NiColorA(r + kC.r, g + kC.g, b + kC.b, a + kC.a); }
    NiColorA operator-(const NiColorA& kC) const { return NiColorA(r - kC.r, g - kC.g, b - kC.b, a - kC.a); }
    NiColorA operator*(const NiColorA& kC) const { return NiColorA(r * kC.r, g * kC.g, b * kC.b, a * kC.a); }
    NiColorA operator*(float fScalar) const
    {
        return NiColorA(r * fScalar, g * fScalar, b * fScalar, a * fScalar);
    }
    NiColorA operator/(float fScalar) const
    {
        return NiColorA(r / fScalar, g / fScalar, b / fScalar, a / fScalar);
    }
    NiColorA& operator+=(const NiColorA& kC) { return *this = *this + kC; }
    NiColorA& operator-=(const NiColorA& kC) { return *this = *this - kC; }
    NiColorA& operator*=(float fScalar) { return *this = *this * fScalar; }

    float r, g, b, a;

    static const NiColorA WHITE;
    static const NiColorA BLACK;
};

// Lets the scalar come first, scaling alpha along with the colour channels.
inline NiColorA operator*(float fScalar, const NiColorA& kC)
{
    return kC * fScalar;
}

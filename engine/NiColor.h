/*
 * An RGB colour value in floats with channel-wise arithmetic. Colour-by-colour operators act on
 * each channel, scalar operators scale all three, and the compound forms assign through the binary
 * ones. Equality is exact float comparison with no tolerance. Nothing is clamped, so channels can
 * leave [0, 1].
 */
#pragma once

#include "NiEngineExport.h"

// Red, green and blue as 32-bit floats.
class NIENGINE_API NiColor
{
public:
    constexpr NiColor() : r(0.0f), g(0.0f), b(0.0f) {}
    constexpr NiColor(float fR, float fG, float fB) : r(fR), g(fG), b(fB) {}

    bool operator==(const NiColor& kC) const { return r == kC.r && g == kC.g && b == kC.b; }
    bool operator!=(const NiColor& kC) const { return !(*this == kC); }
    NiColor operator+(const NiColor& kC) const { return NiColor(r + kC.r, g + kC.g, b + kC.b); }
    NiColor operator-(const NiColor& kC) const { return NiColor(r - kC.r, g - kC.g, b - kC.b); }
    NiColor operator*(const NiColor& kC) const { return NiColor(r * kC.r, g * kC.g, b * kC.b); }
    NiColor operator*(float fScalar) const { return NiColor(r * fScalar, g * fScalar, b * fScalar); }
    // Dividing by 0 yields infinities or NaN in each channel, as float division does.
    NiColor operator/(float fScalar) const { return NiColor(r / fScalar, g / fScalar, b / fScalar); }
    NiColor& operator+=(const NiColor& kC) { return *this = *this + kC; }
    NiColor& operator-=(const NiColor& kC) { return *this = *this - kC; }
    NiColor& operator*=(float fScalar) { return *this = *this * fScalar; }

    float r, g, b;

    static const NiColor WHITE;
    static const NiColor BLACK;
};

// Lets the scalar come first: 2.0f * c equals c * 2.0f.
inline NiColor operator*(float fScalar, const NiColor& kC)
{
    return kC * fScalar;
}

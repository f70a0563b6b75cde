#pragma once

namespace korvo
{
// Clamped linear map from [fX0, fX1] onto [fY0, fY1], in float as y0 + t * (y1 - y0). Only a set that
// spans more than the float range (the width overflows to infinity, which would give t = 0 or a NaN)
// takes its slope in double precision.
inline float FLRamp(float fX, float fX0, float fX1, float fY0, float fY1)
{
    const float fSpan = fX1 - fX0;
    if (!(fSpan <= 3.4028235e38f))
    {
        double dT = (double(fX) - double(fX0)) / (double(fX1) - double(fX0));
        if (dT < 0.0)
            dT = 0.0;
        else if (dT > 1.0)
            dT = 1.0;
        return float(double(fY0) + dT * (double(fY1) - double(fY0)));
    }
    float fT = (fX - fX0) / fSpan;
    if (fT < 0.0f)
        fT = 0.0f;
    else if (fT > 1.0f)
        fT = 1.0f;
    return fY0 + fT * (fY1 - fY0);
}

// The membership degree of fX in a set of the given shape (FLInputSet::SetType) and parameters. The tests
// are written so that a NaN fails every comparison and gets degree 0.
inline float FLMembership(int iType, const float* pfData, float fX)
{
    const float fP1 = pfData[0];
    const float fP2 = pfData[1];
    switch (iType)
    {
    case 0: // falling grade
        if (!(fX >= fP1 && fX <= fP2))
            return 0.0f;
        return FLRamp(fX, fP1, fP2, 1.0f, 0.0f);
    case 1: // rising grade
        if (!(fX >= fP1 && fX <= fP2))
            return 0.0f;
        return FLRamp(fX, fP1, fP2, 0.0f, 1.0f);
    case 2: // triangle
    {
        const float fP3 = pfData[2];
        if (fX == fP2)
            return 1.0f;
        if (fP1 < fX && fX < fP2)
            return FLRamp(fX, fP1, fP2, 0.0f, 1.0f);
        if (fP2 < fX && fX < fP3)
            return FLRamp(fX, fP2, fP3, 1.0f, 0.0f);
        return 0.0f;
    }
    case 3: // trapezoid
    {
        const float fP3 = pfData[2];
        const float fP4 = pfData[3];
        if (fP2 <= fX && fX <= fP3)
            return 1.0f;
        if (fP1 < fX && fX < fP2)
            return FLRamp(fX, fP1, fP2, 0.0f, 1.0f);
        if (fP3 < fX && fX < fP4)
            return FLRamp(fX, fP3, fP4, 1.0f, 0.0f);
        return 0.0f;
    }
    default:
        return 0.0f;
    }
}
} // namespace korvo

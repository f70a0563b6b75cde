#pragma once

#include "ZiVuriExport.h"

namespace korvo
{
// A function on [0, 1] given by equally spaced samples and evaluated by piecewise linear interpolation.
// Sample k belongs to the input k / (count - 1).
class ZIVURI_API ResponseCurve
{
public:
    // Returned by the read operations of a curve that has no samples.
    static const float INVALID_VALUE;

    ResponseCurve(unsigned int uiNumEntries = 10, const float* pfEntries = nullptr);
    ResponseCurve(const ResponseCurve& kOther);
    virtual ~ResponseCurve();

    ResponseCurve& operator=(const ResponseCurve& kOther);

    // At least 3 samples; null samples give all zeros. False leaves the curve unchanged.
    bool Initialize(unsigned int uiNumEntries, const float* pfEntries);

    bool IsValid() const { return m_Entries != nullptr && m_NumEntries >= 2; }
    unsigned int GetSize() const { return m_NumEntries; }
    void GetData(unsigned int& uiNumEntries, const float*& pfEntries) const;

    // Values must lie in [-1, 1].
    bool SetEntryAt(unsigned int uiIndex, float fValue);
    float GetEntryAt(unsigned int uiIndex) const;

    float Eval(float fX) const;
    float EvalRemapIn(float fX, float fInMin, float fInMax) const;
    // The curve's own value range is stretched onto [fOutMin, fOutMax].
    float EvalRemapOut(float fX, float fOutMin, float fOutMax) const;
    float EvalRemapInOut(float fX, float fInMin, float fInMax, float fOutMin, float fOutMax) const;

private:
    void CalcValueBounds();
    void ReleaseResources();
    float RemapOut(float fValue, float fOutMin, float fOutMax) const;

    unsigned int m_NumEntries;
    float* m_Entries;
    float m_MinValue;
    float m_MaxValue;
    float m_Step;
    float m_InvStep;
};
} // namespace korvo

#include "ResponseCurve.h"

#include <cfloat>
#include <cstring>
#include <new>

namespace korvo
{
ResponseCurve::ResponseCurve(unsigned int uiNumEntries, const float* pfEntries)
    : m_NumEntries(0), m_Entries(nullptr), m_MinValue(0.0f), m_MaxValue(0.0f), m_Step(0.0f), m_InvStep(0.0f)
{
    Initialize(uiNumEntries, pfEntries);
}

ResponseCurve::ResponseCurve(const ResponseCurve& kOther)
    : m_NumEntries(0), m_Entries(nullptr), m_MinValue(0.0f), m_MaxValue(0.0f), m_Step(0.0f), m_InvStep(0.0f)
{
    Initialize(kOther.m_NumEntries, kOther.m_Entries);
}

ResponseCurve::~ResponseCurve()
{
    ReleaseResources();
}

ResponseCurve& ResponseCurve::operator=(const ResponseCurve& kOther)
{
    if (this == &kOther)
        return *this;
    ReleaseResources();
    Initialize(kOther.m_NumEntries, kOther.m_Entries);
    return *this;
}

void ResponseCurve::ReleaseResources()
{
    delete[] m_Entries;
    m_Entries = nullptr;
    m_NumEntries = 0;
}

bool ResponseCurve::Initialize(unsigned int uiNumEntries, const float* pfEntries)
{
    if (uiNumEntries < 3)
        return false;
    float* pfNew = new (std::nothrow) float[uiNumEntries];
    if (!pfNew)
        return false;
    if (pfEntries)
        std::memcpy(pfNew, pfEntries, uiNumEntries * sizeof(float));
    else
        std::memset(pfNew, 0, uiNumEntries * sizeof(float));
    delete[] m_Entries;
    m_Entries = pfNew;
    m_NumEntries = uiNumEntries;
    m_Step = 1.0f / float(uiNumEntries - 1);
    m_InvStep = 1.0f / m_Step;
    CalcValueBounds();
    return true;
}

void ResponseCurve::GetData(unsigned int& uiNumEntries, const float*& pfEntries) const
{
    uiNumEntries = m_NumEntries;
    pfEntries = m_Entries;
}

bool ResponseCurve::SetEntryAt(unsigned int uiIndex, float fValue)
{
    // Written so that a NaN is refused along with values out of range.
    if (!IsValid() || uiIndex >= m_NumEntries || !(fValue >= -1.0f && fValue <= 1.0f))
        return false;
    m_Entries[uiIndex] = fValue;
    CalcValueBounds();
    return true;
}

float ResponseCurve::GetEntryAt(unsigned int uiIndex) const
{
    if (!IsValid() || uiIndex >= m_NumEntries)
        return INVALID_VALUE;
    return m_Entries[uiIndex];
}

void ResponseCurve::CalcValueBounds()
{
    if (!IsValid())
        return;
    m_MinValue = FLT_MAX;
    m_MaxValue = -FLT_MAX;
    for (unsigned int ui = 0; ui < m_NumEntries; ++ui)
    {
        if (m_Entries[ui] < m_MinValue)
            m_MinValue = m_Entries[ui];
        if (m_Entries[ui] > m_MaxValue)
            m_MaxValue = m_Entries[ui];
    }
}

float ResponseCurve::Eval(float fX) const
{
    if (!IsValid())
        return INVALID_VALUE;
    // A NaN has no place on the curve; passing it on keeps it from becoming a sample index.
    if (fX != fX)
        return fX;
    if (fX < 0.0f)
        fX = 0.0f;
    else if (fX > 1.0f)
        fX = 1.0f;

    const unsigned int uiIndex = static_cast<unsigned int>(fX * m_InvStep);
    if (uiIndex >= m_NumEntries - 1)
        return m_Entries[m_NumEntries - 1];
    const float fLeft = m_Entries[uiIndex];
    const float fRight = m_Entries[uiIndex + 1];
    return fLeft + (fX - float(uiIndex) * m_Step) * (fRight - fLeft) * m_InvStep;
}

float ResponseCurve::EvalRemapIn(float fX, float fInMin, float fInMax) const
{
    return Eval((fX - fInMin) / (fInMax - fInMin));
}

// A flat curve has no value range to stretch: it stays at the bottom of the output range. An invalid
// curve keeps answering INVALID_VALUE rather than a remapped copy of it.
float ResponseCurve::RemapOut(float fValue, float fOutMin, float fOutMax) const
{
    if (!IsValid())
        return INVALID_VALUE;
    const float fRange = m_MaxValue - m_MinValue;
    if (fRange == 0.0f)
        return fOutMin;
    return fOutMin + (fOutMax - fOutMin) * (fValue - m_MinValue) / fRange;
}

float ResponseCurve::EvalRemapOut(float fX, float fOutMin, float fOutMax) const
{
    return RemapOut(Eval(fX), fOutMin, fOutMax);
}

float ResponseCurve::EvalRemapInOut(float fX, float fInMin, float fInMax, float fOutMin, float fOutMax) const
{
    return RemapOut(EvalRemapIn(fX, fInMin, fInMax), fOutMin, fOutMax);
}

// Defined here as well, so that the library exports them to callers that take their address.
const float ResponseCurve::INVALID_VALUE = -10.0f;
} // namespace korvo

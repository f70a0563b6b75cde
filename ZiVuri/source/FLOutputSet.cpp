/*
 * Keeps an output set of singleton values that must lie in [m_Min, m_Max] and turns rule strengths
 * back into one crisp value. SetSize fills every slot with NaN to mark it unset, and
 * SetSingletonAt accepts only in-range values. Every setter clears m_Valid, so Finalize must run
 * after the last change; it passes only when each slot holds a value inside the current range.
 * DeFuzzify returns the strength-weighted mean of the singletons.
 */
#include "FLOutputSet.h"

#include "FLLabel.h"

#include <limits>
#include <new>

namespace korvo
{
namespace
{
bool IsWithin(float fValue, float fMin, float fMax)
{
    // A NaN, which stands for a singleton never set, is within no range.
    return fValue >= fMin && fValue <= fMax;
}
} // namespace

FLOutputSet::FLOutputSet()
    : m_Size(0), m_Min(-1.0f), m_Max(1.0f), m_Singletons(nullptr), m_Label(nullptr), m_Valid(false)
{
}

FLOutputSet::~FLOutputSet()
{
    delete[] m_Singletons;
    std::free(m_Label);
}

FLOutputSet* FLOutputSet::CreateFLOutputSet(unsigned char ucSize, float fMin, float fMax)
{
    // The same limits as SetSize and SetRange are checked first, so no object is allocated for bad
    // arguments.
    if (ucSize == 0 || ucSize == 255 || !(fMax > fMin))
        return nullptr;
    FLOutputSet* pkSet = new (std::nothrow) FLOutputSet;
    if (!pkSet)
        return nullptr;
    if (!pkSet->SetRange(fMin, fMax) || !pkSet->SetSize(ucSize))
    {
        delete pkSet;
        return nullptr;
    }
    return pkSet;
}

bool FLOutputSet::SetSize(unsigned char ucSize)
{
    if (ucSize == 0 || ucSize == 255)
        return false;
    float* pfSingletons = new (std::nothrow) float[ucSize];
    if (!pfSingletons)
        return false;
    for (unsigned int ui = 0; ui < ucSize; ++ui)
        pfSingletons[ui] = std::numeric_limits<float>::quiet_NaN();
    delete[] m_Singletons;
    m_Singletons = pfSingletons;
    m_Size = ucSize;
    m_Valid = false;
    return true;
}

bool FLOutputSet::SetRange(float fMin, float fMax)
{
    // Values set before a range change are not rechecked here; Finalize catches any that fall
    // outside the new range.
    if (!(fMin < fMax))
        return false;
    m_Min = fMin;
    m_Max = fMax;
    m_Valid = false;
    return true;
}

bool FLOutputSet::SetSingletonAt(unsigned char ucIndex, float fValue)
{
    if (ucIndex >= m_Size || !IsWithin(fValue, m_Min, m_Max))
        return false;
    m_Singletons[ucIndex] = fValue;
    m_Valid = false;
    return true;
}

void FLOutputSet::GetRange(float& fMin, float& fMax) const
{
    fMin = m_Min;
    fMax = m_Max;
}

// The count and pointer are filled even when the set is not finalized; the return value tells
// whether they passed Finalize.
bool FLOutputSet::GetData(unsigned int& uiCount, const float*& pfData) const
{
    uiCount = m_Size;
    pfData = m_Singletons;
    return m_Valid;
}

void FLOutputSet::SetLabel(const char* pcLabel)
{
    FLReplaceLabel(m_Label, pcLabel);
}

bool FLOutputSet::Finalize()
{
    m_Valid = false;
    if (m_Size == 0 || !m_Singletons)
        return false;
    for (unsigned int ui = 0; ui < m_Size; ++ui)
    {
        if (!IsWithin(m_Singletons[ui], m_Min, m_Max))
            return false;
    }
    m_Valid = true;
    return true;
}

bool FLOutputSet::DeFuzzify(unsigned char ucCount, const float* pfStrengths, float& fOutput) const
{
    if (ucCount == 0 || ucCount != m_Size || !pfStrengths)
        return false;
    // Both sums run in double. Example: singletons {-1, 1} with strengths {0.25, 0.75} give (-0.25
    // + 0.75) / 1.0 = 0.5.
    double dWeights = 0.0;
    double dSum = 0.0;
    for (unsigned int ui = 0; ui < ucCount; ++ui)
    {
        dWeights += pfStrengths[ui];
        dSum += double(m_Singletons[ui]) * pfStrengths[ui];
    }
    // With no total strength there is no mean, so the output is 0 and the call fails.
    if (dWeights == 0.0)
    {
        fOutput = 0.0f;
        return false;
    }
    fOutput = float(dSum / dWeights);
    return true;
}
} // namespace korvo

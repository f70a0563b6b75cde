/*
 * Holds a fuzzy input variable: a value range, a fixed-size array of input sets and a malloc-owned
 * label. CreateInputVariable checks the parameters, allocates without throwing and lets Init size
 * the set array. Callers then fill each slot with SetFuzzySetAt and call Finalize, which sets
 * m_Valid only when the range is non-empty and every set reports itself valid. Fuzzify clamps a
 * crisp value into the range and writes one membership degree per set into the caller's array.
 */
#include "FLInputVariable.h"

#include "FLLabel.h"
#include "FLMembership.h"

#include <new>

namespace korvo
{
NiImplementRTTI(FLInputVariable, NiObject);

FLInputVariable::FLInputVariable()
    : m_Min(0.0f), m_Max(0.0f), m_Sets(nullptr), m_NumSets(0), m_Label(nullptr), m_Valid(false)
{
}

FLInputVariable::~FLInputVariable()
{
    delete[] m_Sets;
    std::free(m_Label);
}

FLInputVariable* FLInputVariable::CreateInputVariable(const char* pcLabel, unsigned char ucNumSets,
                                                      float fMin, float fMax)
{
    if (!CheckParams(pcLabel, ucNumSets, fMin, fMax))
        return nullptr;
    FLInputVariable* pkVariable = new (std::nothrow) FLInputVariable;
    if (!pkVariable)
        return nullptr;
    if (!pkVariable->Init(pcLabel, ucNumSets, fMin, fMax))
    {
        delete pkVariable;
        return nullptr;
    }
    return pkVariable;
}

bool FLInputVariable::CheckParams(const char*, unsigned char ucNumSets, float fMin, float fMax)
{
    // A NaN bound fails fMax > fMin, and set counts of 0 and 255 are refused; the label is not
    // checked.
    return fMax > fMin && ucNumSets != 0 && ucNumSets != 255;
}

bool FLInputVariable::Init(const char* pcLabel, unsigned char ucNumSets, float fMin, float fMax)
{
    if (ucNumSets == 0)
        return false;
    // The new array is built before the old one is released, so a failed allocation leaves the
    // variable as it was.
    FLInputSet* pkSets = new (std::nothrow) FLInputSet[ucNumSets];
    if (!pkSets)
        return false;
    delete[] m_Sets;
    m_Sets = pkSets;
    m_NumSets = ucNumSets;
    m_Min = fMin;
    m_Max = fMax;
    FLReplaceLabel(m_Label, pcLabel);
    return true;
}

bool FLInputVariable::SetFuzzySetAt(unsigned char ucIndex, const FLInputSet& kSet)
{
    if (ucIndex >= m_NumSets || !kSet.IsValid())
        return false;
    m_Sets[ucIndex] = kSet;
    return true;
}

const FLInputSet* FLInputVariable::GetFuzzySetAt(unsigned char ucIndex) const
{
    if (ucIndex >= m_NumSets)
        return nullptr;
    return &m_Sets[ucIndex];
}

void FLInputVariable::GetRange(float& fMin, float& fMax) const
{
    fMin = m_Min;
    fMax = m_Max;
}

void FLInputVariable::SetLabel(const char* pcLabel)
{
    FLReplaceLabel(m_Label, pcLabel);
}

bool FLInputVariable::Finalize()
{
    m_Valid = false;
    if (!(m_Max > m_Min) || m_NumSets == 0 || m_NumSets == 255 || !m_Sets)
        return false;
    for (unsigned int ui = 0; ui < m_NumSets; ++ui)
    {
        if (!m_Sets[ui].IsValid())
            return false;
    }
    m_Valid = true;
    return true;
}

bool FLInputVariable::Fuzzify(float fX, unsigned char ucCapacity, float* pfDegrees) const
{
    // pfDegrees must hold at least m_NumSets floats; only the first m_NumSets are written.
    if (ucCapacity < m_NumSets || !pfDegrees)
        return false;
    // For a range [0, 10] an input of 12 becomes 10; a NaN input fails both tests, passes through,
    // and FLMembership gives it degree 0.
    if (fX > m_Max)
        fX = m_Max;
    if (fX < m_Min)
        fX = m_Min;
    for (unsigned int ui = 0; ui < m_NumSets; ++ui)
        pfDegrees[ui] = FLMembership(m_Sets[ui].m_Type, m_Sets[ui].m_Data, fX);
    return true;
}
} // namespace korvo

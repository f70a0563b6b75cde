/*
 * Stores a rule table with one output index for each pair of sets from two inputs, m_NumSets1 ×
 * m_NumSets2 bytes. CreateRuleMatrix validates the three counts and has Init allocate the table
 * and fill every entry with NoRule. SetRule writes one entry at the position CalcIndex gives, and
 * Finalize sets m_Valid only when every entry is below m_NumOutputs.
 */
#include "FLRuleMatrix.h"

#include <cstring>
#include <new>

namespace korvo
{
NiImplementRTTI(FLRuleMatrix, NiObject);

FLRuleMatrix::FLRuleMatrix() : m_NumSets1(0), m_NumSets2(0), m_NumOutputs(0), m_Rules(nullptr), m_Valid(false)
{
}

FLRuleMatrix::~FLRuleMatrix()
{
    delete[] m_Rules;
}

FLRuleMatrix* FLRuleMatrix::CreateRuleMatrix(unsigned char ucNumSets1, unsigned char ucNumSets2,
                                             unsigned char ucNumOutputs)
{
    if (!CheckParams(ucNumSets1, ucNumSets2, ucNumOutputs))
        return nullptr;
    FLRuleMatrix* pkMatrix = new (std::nothrow) FLRuleMatrix;
    if (!pkMatrix)
        return nullptr;
    if (!pkMatrix->Init(ucNumSets1, ucNumSets2, ucNumOutputs))
    {
        delete pkMatrix;
        return nullptr;
    }
    return pkMatrix;
}

bool FLRuleMatrix::CheckParams(unsigned char ucNumSets1, unsigned char ucNumSets2, unsigned char ucNumOutputs)
{
    // Each count must be 1 to 254, so the table has at most 254 × 254 = 64516 entries.
    return ucNumSets1 != 0 && ucNumSets1 != 255 && ucNumSets2 != 0 && ucNumSets2 != 255 &&
           ucNumOutputs != 0 && ucNumOutputs != 255;
}

bool FLRuleMatrix::Init(unsigned char ucNumSets1, unsigned char ucNumSets2, unsigned char ucNumOutputs)
{
    if (!CheckParams(ucNumSets1, ucNumSets2, ucNumOutputs))
        return false;
    // The product is taken in unsigned; with 5 and 7 sets the table holds 35 entries.
    const unsigned int uiNumEntries = unsigned(ucNumSets1) * ucNumSets2;
    unsigned char* pucRules = new (std::nothrow) unsigned char[uiNumEntries];
    if (!pucRules)
        return false;
    // The old table is freed only after the new one exists, so a failed allocation keeps the
    // previous dimensions and rules.
    delete[] m_Rules;
    m_Rules = pucRules;
    m_NumSets1 = ucNumSets1;
    m_NumSets2 = ucNumSets2;
    m_NumOutputs = ucNumOutputs;
    // memset writes the single byte NoRule into every entry.
    std::memset(m_Rules, NoRule, uiNumEntries);
    return true;
}

bool FLRuleMatrix::SetRule(unsigned char ucSet1, unsigned char ucSet2, unsigned char ucOutput)
{
    // Output indices run from 0 to m_NumOutputs - 1; CalcIndex then rejects set pairs outside the
    // table.
    if (ucOutput >= m_NumOutputs)
        return false;
    const unsigned short usIndex = CalcIndex(ucSet1, ucSet2);
    if (usIndex == InvalidRuleMatrixIndex)
        return false;
    m_Rules[usIndex] = ucOutput;
    return true;
}

void FLRuleMatrix::GetDimensions(unsigned char& ucNumSets1, unsigned char& ucNumSets2,
                                 unsigned char& ucNumOutputs) const
{
    ucNumSets1 = m_NumSets1;
    ucNumSets2 = m_NumSets2;
    ucNumOutputs = m_NumOutputs;
}

bool FLRuleMatrix::Finalize()
{
    m_Valid = false;
    if (!CheckParams(m_NumSets1, m_NumSets2, m_NumOutputs) || !m_Rules)
        return false;
    const unsigned int uiNumEntries = unsigned(m_NumSets1) * m_NumSets2;
    for (unsigned int ui = 0; ui < uiNumEntries; ++ui)
    {
        if (m_Rules[ui] >= m_NumOutputs)
            return false;
    }
    m_Valid = true;
    return true;
}

// Defined here as well, so that the library exports them to callers that take their address.
const unsigned short FLRuleMatrix::InvalidRuleMatrixIndex;
const unsigned char FLRuleMatrix::NoRule;
} // namespace korvo

#pragma once

#include "ZiVuriExport.h"

#include <NiObject.h>

namespace korvo
{
NiSmartPointer(FLRuleMatrix);

// The rules of a two-input fuzzy controller: for every pair of input sets (i, j), the index of one output
// singleton. Every pair needs a rule before the matrix can be finalized.
class ZIVURI_API FLRuleMatrix : public NiObject
{
    NiDeclareRTTI(FLRuleMatrix);

public:
    static const unsigned short InvalidRuleMatrixIndex = 65535;
    static const unsigned char NoRule = 255;

    // Null unless every dimension is 1 to 254.
    static FLRuleMatrix* CreateRuleMatrix(unsigned char ucNumSets1, unsigned char ucNumSets2,
                                          unsigned char ucNumOutputs);

    bool SetRule(unsigned char ucSet1, unsigned char ucSet2, unsigned char ucOutput);
    // Writes the entry of the pair and returns whether it names an output; false without writing when
    // the pair is out of range.
    bool GetRule(unsigned char ucSet1, unsigned char ucSet2, unsigned char& ucOutput) const
    {
        const unsigned short usIndex = CalcIndex(ucSet1, ucSet2);
        if (usIndex == InvalidRuleMatrixIndex)
            return false;
        ucOutput = m_Rules[usIndex];
        return ucOutput != NoRule;
    }
    void GetDimensions(unsigned char& ucNumSets1, unsigned char& ucNumSets2,
                       unsigned char& ucNumOutputs) const;

    bool Finalize();
    bool IsValid() const { return m_Valid; }

protected:
    FLRuleMatrix();
    ~FLRuleMatrix() override;

    bool Init(unsigned char ucNumSets1, unsigned char ucNumSets2, unsigned char ucNumOutputs);

private:
    static bool CheckParams(unsigned char ucNumSets1, unsigned char ucNumSets2, unsigned char ucNumOutputs);
    // The first input's set varies fastest.
    unsigned short CalcIndex(unsigned char ucSet1, unsigned char ucSet2) const
    {
        if (!m_Rules || ucSet1 >= m_NumSets1 || ucSet2 >= m_NumSets2)
            return InvalidRuleMatrixIndex;
        return static_cast<unsigned short>(m_NumSets1 * ucSet2 + ucSet1);
    }

    unsigned char m_NumSets1;
    unsigned char m_NumSets2;
    unsigned char m_NumOutputs;
    unsigned char* m_Rules;
    bool m_Valid;
};
} // namespace korvo

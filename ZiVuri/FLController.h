#pragma once

#include "FLInputVariable.h"
#include "FLOutputSet.h"
#include "FLRuleMatrix.h"
#include "ZiVuriExport.h"

#include <NiObject.h>

#include <cstdint>

namespace korvo
{
NiSmartPointer(FLController);

// Maps two crisp inputs to one crisp output: product of the two degrees for each rule, maximum over the
// rules of one output, weighted mean of the output singletons. Holds references to its components,
// which may be shared between controllers.
class ZIVURI_API FLController : public NiObject
{
    NiDeclareRTTI(FLController);

public:
    // Null when a set count is 0 or the output count is 0 or 255.
    static FLController* CreateFLController(unsigned char ucNumSets1, unsigned char ucNumSets2,
                                            unsigned char ucNumOutputs);

    // Takes the four components when they are finalized and fit; otherwise keeps the old ones.
    bool Setup(FLInputVariable* pkInput1, FLInputVariable* pkInput2, FLRuleMatrix* pkRuleMatrix,
               FLOutputSet* pkOutputSet);
    bool IsValid() const;

    // False (fOutput untouched) when the components do not fit or are not finalized; false with fOutput 0
    // when no rule fires. Allocates nothing and keeps no state, so one controller serves many threads.
    bool Process(float fX1, float fX2, float& fOutput) const;

protected:
    FLController(unsigned char ucNumSets1, unsigned char ucNumSets2, unsigned char ucNumOutputs);
    ~FLController() override;

    bool CheckParams(FLInputVariable* pkInput1, FLInputVariable* pkInput2, FLRuleMatrix* pkRuleMatrix,
                     FLOutputSet* pkOutputSet) const;

private:
    FLInputVariablePtr m_Input1;
    FLInputVariablePtr m_Input2;
    FLRuleMatrixPtr m_RuleMatrix;
    FLOutputSetPtr m_OutputSet;
    // Part of the object's layout; no operation reads it.
    [[maybe_unused]] std::uint32_t m_Reserved;
    unsigned char m_NumSets1;
    unsigned char m_NumSets2;
    unsigned char m_NumOutputs;
};
} // namespace korvo

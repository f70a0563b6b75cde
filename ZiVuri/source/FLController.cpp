/*
 * Evaluates a two-input fuzzy rule table. Each input fuzzifies its crisp value into one degree per
 * fuzzy set. Every pair of sets with nonzero degrees fires the output named by the rule matrix,
 * with the product of the two degrees. Each output keeps the largest strength it receives, and the
 * output set defuzzifies those strengths into one value. Setup must succeed first; it accepts only
 * parts whose dimensions match each other and the counts given at creation, and Process checks
 * this again on each call.
 */
#include "FLController.h"

#include <new>

namespace korvo
{
namespace
{
// Every dimension is an unsigned char, so scratch arrays of this size hold any controller's values.
const unsigned int MAX_SCRATCH = 256;
} // namespace

NiImplementRTTI(FLController, NiObject);

FLController::FLController(unsigned char ucNumSets1, unsigned char ucNumSets2, unsigned char ucNumOutputs)
    : m_Reserved(0), m_NumSets1(ucNumSets1), m_NumSets2(ucNumSets2), m_NumOutputs(ucNumOutputs)
{
}

FLController::~FLController() = default;

FLController* FLController::CreateFLController(unsigned char ucNumSets1, unsigned char ucNumSets2,
                                               unsigned char ucNumOutputs)
{
    // Each count must be at least 1, and an output count of 255 is refused.
    if (ucNumSets1 == 0 || ucNumSets2 == 0 || ucNumOutputs == 0 || ucNumOutputs == 255)
        return nullptr;
    return new (std::nothrow) FLController(ucNumSets1, ucNumSets2, ucNumOutputs);
}

bool FLController::CheckParams(FLInputVariable* pkInput1, FLInputVariable* pkInput2,
                               FLRuleMatrix* pkRuleMatrix, FLOutputSet* pkOutputSet) const
{
    if (!pkInput1 || !pkInput2 || !pkRuleMatrix || !pkOutputSet)
        return false;
    if (!pkInput1->IsValid() || !pkInput2->IsValid() || !pkRuleMatrix->IsValid() || !pkOutputSet->IsValid())
        return false;
    unsigned char ucMatrixSets1 = 0, ucMatrixSets2 = 0, ucMatrixOutputs = 0;
    pkRuleMatrix->GetDimensions(ucMatrixSets1, ucMatrixSets2, ucMatrixOutputs);
    // Each count is checked against both the matrix and this controller, so all three sources must
    // agree.
    return pkInput1->GetNumberOfFuzzySets() == ucMatrixSets1 && ucMatrixSets1 == m_NumSets1 &&
           pkInput2->GetNumberOfFuzzySets() == ucMatrixSets2 && ucMatrixSets2 == m_NumSets2 &&
           pkOutputSet->GetSize() == ucMatrixOutputs && ucMatrixOutputs == m_NumOutputs;
}

bool FLController::Setup(FLInputVariable* pkInput1, FLInputVariable* pkInput2, FLRuleMatrix* pkRuleMatrix,
                         FLOutputSet* pkOutputSet)
{
    if (!CheckParams(pkInput1, pkInput2, pkRuleMatrix, pkOutputSet))
        return false;
    m_Input1 = pkInput1;
    m_Input2 = pkInput2;
    m_RuleMatrix = pkRuleMatrix;
    m_OutputSet = pkOutputSet;
    return true;
}

bool FLController::IsValid() const
{
    return CheckParams(m_Input1, m_Input2, m_RuleMatrix, m_OutputSet);
}

bool FLController::Process(float fX1, float fX2, float& fOutput) const
{
    if (!IsValid())
        return false;

    float afDegrees1[MAX_SCRATCH];
    float afDegrees2[MAX_SCRATCH];
    float afStrengths[MAX_SCRATCH];
    // If either input fails to fuzzify, the whole evaluation fails with fOutput untouched.
    if (!m_Input1->Fuzzify(fX1, m_NumSets1, afDegrees1) || !m_Input2->Fuzzify(fX2, m_NumSets2, afDegrees2))
        return false;
    // Only the first m_NumOutputs strengths are zeroed, matching the count passed to DeFuzzify.
    for (unsigned int ui = 0; ui < m_NumOutputs; ++ui)
        afStrengths[ui] = 0.0f;

    // A pair with a degree of 0 gives strength 0, which changes no maximum, and a valid matrix has a rule
    // for every pair: such pairs are skipped, which leaves only the few sets each input touches.
    const FLRuleMatrix& kRules = *m_RuleMatrix;
    for (unsigned char ucSet1 = 0; ucSet1 < m_NumSets1; ++ucSet1)
    {
        if (afDegrees1[ucSet1] == 0.0f)
            continue;
        for (unsigned char ucSet2 = 0; ucSet2 < m_NumSets2; ++ucSet2)
        {
            if (afDegrees2[ucSet2] == 0.0f)
                continue;
            unsigned char ucOutput = 0;
            if (!kRules.GetRule(ucSet1, ucSet2, ucOutput))
                return false;
            // Example: degrees 0.5 and 0.8 give 0.4, which replaces a stored 0.3 for that output
            // but not a stored 0.6.
            const float fStrength = afDegrees2[ucSet2] * afDegrees1[ucSet1];
            if (!(fStrength < afStrengths[ucOutput]))
                afStrengths[ucOutput] = fStrength;
        }
    }
    return m_OutputSet->DeFuzzify(m_NumOutputs, afStrengths, fOutput);
}
} // namespace korvo

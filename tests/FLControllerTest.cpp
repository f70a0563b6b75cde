/*
 * Tests FLController, which maps two inputs to one output. Each input is graded against the sets
 * of an FLInputVariable, and an FLRuleMatrix names an output for each pair of sets. A rule's
 * strength is the product of its two grades, and rules naming one output combine by maximum. The
 * result is the mean of the FLOutputSet singletons weighted by those strengths. The controller
 * needs Setup with four finalized components of its dimensions, and changing a shared component
 * stops it until that component is finalized again; MakeVariable and MakeOutputs build finalized
 * components from short descriptions.
 */
#include "FLController.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace korvo;

namespace
{
FLInputVariablePtr MakeVariable(std::initializer_list<const char*> kSets, float fMin, float fMax)
{
    // The set count comes from the list; each string is parsed by FLInputSet::FromString and
    // stored in order before Finalize.
    FLInputVariablePtr spVariable =
        FLInputVariable::CreateInputVariable("input", static_cast<unsigned char>(kSets.size()), fMin, fMax);
    unsigned char ucIndex = 0;
    for (const char* pcSet : kSets)
    {
        FLInputSet kSet;
        EXPECT_TRUE(FLInputSet::FromString(pcSet, kSet)) << pcSet;
        EXPECT_TRUE(spVariable->SetFuzzySetAt(ucIndex++, kSet));
    }
    EXPECT_TRUE(spVariable->Finalize());
    return spVariable;
}

FLOutputSetPtr MakeOutputs(std::initializer_list<float> kValues, float fMin = -1.0f, float fMax = 1.0f)
{
    FLOutputSetPtr spOutputs =
        FLOutputSet::CreateFLOutputSet(static_cast<unsigned char>(kValues.size()), fMin, fMax);
    unsigned char ucIndex = 0;
    for (float fValue : kValues)
        EXPECT_TRUE(spOutputs->SetSingletonAt(ucIndex++, fValue));
    EXPECT_TRUE(spOutputs->Finalize());
    return spOutputs;
}

// Two inputs on [0, 1] with a falling and a rising grade each; both low gives output 0, both high output 2,
// mixed output 1.
class FLControllerWithComponents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spInput1 = MakeVariable({"LeftGrade 0 1", "RightGrade 0 1"}, 0.0f, 1.0f);
        m_spInput2 = MakeVariable({"LeftGrade 0 1", "RightGrade 0 1"}, 0.0f, 1.0f);
        m_spRules = FLRuleMatrix::CreateRuleMatrix(2, 2, 3);
        ASSERT_TRUE(m_spRules->SetRule(0, 0, 0));
        ASSERT_TRUE(m_spRules->SetRule(1, 0, 1));
        ASSERT_TRUE(m_spRules->SetRule(0, 1, 1));
        ASSERT_TRUE(m_spRules->SetRule(1, 1, 2));
        ASSERT_TRUE(m_spRules->Finalize());
        m_spOutputs = MakeOutputs({-1.0f, 0.0f, 1.0f});
        m_spController = FLController::CreateFLController(2, 2, 3);
        ASSERT_TRUE(m_spController->Setup(m_spInput1, m_spInput2, m_spRules, m_spOutputs));
    }

    FLInputVariablePtr m_spInput1;
    FLInputVariablePtr m_spInput2;
    FLRuleMatrixPtr m_spRules;
    FLOutputSetPtr m_spOutputs;
    FLControllerPtr m_spController;
};
} // namespace

TEST(FLController, FactoryChecksDimensions)
{
    EXPECT_EQ(FLController::CreateFLController(0, 1, 1), nullptr);
    EXPECT_EQ(FLController::CreateFLController(1, 0, 1), nullptr);
    EXPECT_EQ(FLController::CreateFLController(1, 1, 0), nullptr);
    // A zero dimension and 255 outputs are refused; a new controller has no components, so Process
    // fails and leaves the output as it was.
    EXPECT_EQ(FLController::CreateFLController(1, 1, 255), nullptr);
    FLControllerPtr spController = FLController::CreateFLController(2, 2, 3);
    ASSERT_NE(spController, nullptr);
    EXPECT_STREQ(spController->GetRTTI()->GetName(), "FLController");
    EXPECT_FALSE(spController->IsValid());
    float fOutput = 7.0f;
    EXPECT_FALSE(spController->Process(0.0f, 0.0f, fOutput));
    EXPECT_EQ(fOutput, 7.0f);
}

TEST_F(FLControllerWithComponents, ProcessInfersByProductMaximumAndWeightedMean)
{
    // Worked case (0.75, 0.75): each input grades 0.25 low and 0.75 high, so output 0 gets
    // strength 0.0625, output 1 gets max(0.1875, 0.1875) and output 2 gets 0.5625, giving (-0.0625
    // + 0 + 0.5625) / 0.8125. (-3, -3) gives -1 like (0, 0), so inputs beyond the variable's range
    // are taken at its end.
    const struct
    {
        float fX1, fX2, fExpected;
    } akCases[] = {
        {0.0f, 0.0f, -1.0f}, {-3.0f, -3.0f, -1.0f},          {1.0f, 1.0f, 1.0f},    {1.0f, 0.0f, 0.0f},
        {0.5f, 0.5f, 0.0f},  {0.75f, 0.75f, 0.5f / 0.8125f}, {0.25f, 0.0f, -0.75f},
    };
    for (const auto& kCase : akCases)
    {
        float fOutput = 7.0f;
        ASSERT_TRUE(m_spController->Process(kCase.fX1, kCase.fX2, fOutput)) << kCase.fX1 << ", " << kCase.fX2;
        EXPECT_FLOAT_EQ(fOutput, kCase.fExpected) << kCase.fX1 << ", " << kCase.fX2;
    }
}

TEST_F(FLControllerWithComponents, RulesOfOneOutputCombineByMaximum)
{
    // At (0.5, 0.5) both mixed rules have strength 0.25 and name output 1; with a maximum its strength is
    // 0.25 like each of the other two outputs, so the mean of -1, 0.5 and 1 is 1/6 (a sum would give 0.25).
    ASSERT_TRUE(m_spOutputs->SetSingletonAt(1, 0.5f));
    ASSERT_TRUE(m_spOutputs->Finalize());
    float fOutput = 0.0f;
    ASSERT_TRUE(m_spController->Process(0.5f, 0.5f, fOutput));
    EXPECT_FLOAT_EQ(fOutput, 0.5f / 3.0f);
}

TEST_F(FLControllerWithComponents, NoRuleFiringGivesZeroAndFalse)
{
    FLInputVariablePtr spInner = MakeVariable({"Triangle 0.2 0.3 0.4", "Triangle 0.6 0.7 0.8"}, 0.0f, 1.0f);
    ASSERT_TRUE(m_spController->Setup(spInner, m_spInput2, m_spRules, m_spOutputs));
    float fOutput = 7.0f;
    // At x1 = 0 both triangles grade 0, so every rule has strength 0; Process fails and writes 0,
    // and NaN fares the same.
    EXPECT_FALSE(m_spController->Process(0.0f, 0.5f, fOutput));
    EXPECT_EQ(fOutput, 0.0f);
    EXPECT_FALSE(m_spController->Process(std::nanf(""), 0.5f, fOutput));
    EXPECT_EQ(fOutput, 0.0f);
}

TEST_F(FLControllerWithComponents, ChangedOutputSetStopsTheControllerUntilFinalized)
{
    ASSERT_TRUE(m_spOutputs->SetSingletonAt(0, -0.5f));
    // A changed, unfinalized output set makes the controller invalid at once, so it holds the same
    // object rather than a copy.
    EXPECT_FALSE(m_spController->IsValid());
    float fOutput = 7.0f;
    EXPECT_FALSE(m_spController->Process(0.0f, 0.0f, fOutput));
    EXPECT_EQ(fOutput, 7.0f);
    ASSERT_TRUE(m_spOutputs->Finalize());
    ASSERT_TRUE(m_spController->Process(0.0f, 0.0f, fOutput));
    // After Finalize the new singleton -0.5 is used without a second Setup.
    EXPECT_EQ(fOutput, -0.5f);
}

TEST_F(FLControllerWithComponents, SetupRefusesComponentsThatDoNotFit)
{
    FLInputVariablePtr spThreeSets =
        MakeVariable({"LeftGrade 0 1", "Triangle 0 0.5 1", "RightGrade 0 1"}, 0, 1);
    FLRuleMatrixPtr spUnfinished = FLRuleMatrix::CreateRuleMatrix(2, 2, 3);
    ASSERT_TRUE(spUnfinished->SetRule(0, 0, 0));
    FLOutputSetPtr spFourOutputs = MakeOutputs({-1.0f, 0.0f, 0.5f, 1.0f});
    FLInputVariablePtr spUnfinishedInput = FLInputVariable::CreateInputVariable("x", 2, 0.0f, 1.0f);

    // Each row spoils one thing: a null input or output set, three sets where two are expected, an
    // unfinished rule matrix, four outputs where three are expected, or an input never finalized.
    const struct
    {
        FLInputVariable* pkInput1;
        FLInputVariable* pkInput2;
        FLRuleMatrix* pkRules;
        FLOutputSet* pkOutputs;
    } akCases[] = {
        {nullptr, m_spInput2, m_spRules, m_spOutputs},
        {m_spInput1, m_spInput2, m_spRules, nullptr},
        {spThreeSets, m_spInput2, m_spRules, m_spOutputs},
        {m_spInput1, spThreeSets, m_spRules, m_spOutputs},
        {m_spInput1, m_spInput2, spUnfinished, m_spOutputs},
        {m_spInput1, m_spInput2, m_spRules, spFourOutputs},
        {spUnfinishedInput, m_spInput2, m_spRules, m_spOutputs},
    };
    for (const auto& kCase : akCases)
    {
        EXPECT_FALSE(m_spController->Setup(kCase.pkInput1, kCase.pkInput2, kCase.pkRules, kCase.pkOutputs));
        float fOutput = 0.0f;
        // A refused Setup keeps the earlier components, so (0, 0) still gives -1.
        ASSERT_TRUE(m_spController->Process(0.0f, 0.0f, fOutput)) << "the old components stay";
        EXPECT_EQ(fOutput, -1.0f);
    }
}

TEST_F(FLControllerWithComponents, ControllerKeepsItsComponentsAlive)
{
    FLInputVariable* pkInput = m_spInput1;
    const std::uint32_t uiBefore = pkInput->GetRefCount();
    {
        FLControllerPtr spSecond = FLController::CreateFLController(2, 2, 3);
        ASSERT_TRUE(spSecond->Setup(m_spInput1, m_spInput2, m_spRules, m_spOutputs));
        // Each controller set up with the input holds one more reference, which is dropped when
        // the controller is destroyed.
        EXPECT_EQ(pkInput->GetRefCount(), uiBefore + 1);
    }
    EXPECT_EQ(pkInput->GetRefCount(), uiBefore);

    m_spInput1 = nullptr;
    m_spInput2 = nullptr;
    m_spRules = nullptr;
    m_spOutputs = nullptr;
    float fOutput = 0.0f;
    // With all the test's pointers cleared, the controller's own references keep the components,
    // and (1, 1) still gives 1.
    ASSERT_TRUE(m_spController->Process(1.0f, 1.0f, fOutput));
    EXPECT_EQ(fOutput, 1.0f);
}

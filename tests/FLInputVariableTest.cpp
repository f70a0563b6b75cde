/*
 * Tests an input variable that holds a fixed number of fuzzy sets over a closed range and turns
 * one crisp value into a degree per set. A variable comes from CreateInputVariable, gets each set
 * copied in with SetFuzzySetAt, and is marked valid by Finalize only once every set is defined.
 * Fuzzify clamps the input into the range and writes one degree per set into a caller buffer,
 * checking the buffer but not the valid flag.
 */
#include "FLInputVariable.h"

#include <cmath>
#include <gtest/gtest.h>

using korvo::FLInputSet;
using korvo::FLInputVariable;
using korvo::FLInputVariablePtr;

namespace
{
// Parses a set from its text form; a failed parse is reported together with the text, but the set
// is still returned. The label is applied after parsing, so a null label leaves the set
// unlabelled.
FLInputSet MakeSet(const char* pcText, const char* pcLabel = nullptr)
{
    FLInputSet kSet;
    EXPECT_TRUE(FLInputSet::FromString(pcText, kSet)) << pcText;
    kSet.SetLabel(pcLabel);
    return kSet;
}

// Range [0, 10]: a falling grade from 0, a triangle in the middle, a rising grade to 10.
FLInputVariablePtr MakeThreeSetVariable()
{
    FLInputVariablePtr spVariable = FLInputVariable::CreateInputVariable("distance", 3, 0.0f, 10.0f);
    EXPECT_TRUE(spVariable->SetFuzzySetAt(0, MakeSet("LeftGrade 0 10", "near")));
    EXPECT_TRUE(spVariable->SetFuzzySetAt(1, MakeSet("Triangle 0 5 10")));
    EXPECT_TRUE(spVariable->SetFuzzySetAt(2, MakeSet("RightGrade 0 10")));
    EXPECT_TRUE(spVariable->Finalize());
    return spVariable;
}
} // namespace

TEST(FLInputVariable, FactoryChecksRangeAndSetCount)
{
    // The set count must lie in 1..254 and the minimum must be strictly below the maximum; a NaN
    // maximum fails that comparison too.
    EXPECT_EQ(FLInputVariable::CreateInputVariable("x", 0, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(FLInputVariable::CreateInputVariable("x", 255, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(FLInputVariable::CreateInputVariable("x", 2, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(FLInputVariable::CreateInputVariable("x", 2, 2.0f, 1.0f), nullptr);
    EXPECT_EQ(FLInputVariable::CreateInputVariable("x", 2, 0.0f, std::nanf("")), nullptr);

    FLInputVariable* pkVariable = FLInputVariable::CreateInputVariable(nullptr, 254, -1.0f, 1.0f);
    ASSERT_NE(pkVariable, nullptr);
    // The factory hands back a raw pointer with no references yet; the smart pointer below takes
    // the first one and frees the object at the end of the test.
    EXPECT_EQ(pkVariable->GetRefCount(), 0u);
    FLInputVariablePtr spHolder = pkVariable;
    EXPECT_EQ(pkVariable->GetNumberOfFuzzySets(), 254);
    EXPECT_EQ(pkVariable->GetLabel(), nullptr);
    EXPECT_FALSE(pkVariable->IsValid());
    float fMin = 0.0f, fMax = 0.0f;
    pkVariable->GetRange(fMin, fMax);
    EXPECT_EQ(fMin, -1.0f);
    EXPECT_EQ(fMax, 1.0f);
    // Every slot exists from creation as an undefined set, so index 253 is reachable but invalid,
    // while 254 is past the end and gives null.
    ASSERT_NE(pkVariable->GetFuzzySetAt(253), nullptr);
    EXPECT_FALSE(pkVariable->GetFuzzySetAt(253)->IsValid());
    EXPECT_EQ(pkVariable->GetFuzzySetAt(254), nullptr);
}

TEST(FLInputVariable, RunTimeTypeDerivesFromNiObject)
{
    FLInputVariablePtr spVariable = FLInputVariable::CreateInputVariable("x", 1, 0.0f, 1.0f);
    EXPECT_STREQ(spVariable->GetRTTI()->GetName(), "FLInputVariable");
    EXPECT_EQ(spVariable->GetRTTI(), &FLInputVariable::m_RTTI);
    EXPECT_EQ(FLInputVariable::m_RTTI.GetBaseRTTI(), &NiObject::m_RTTI);
    EXPECT_TRUE(NiIsKindOf(NiObject, spVariable.Get()));
}

TEST(FLInputVariable, FinalizeNeedsEverySetDefined)
{
    FLInputVariablePtr spVariable = FLInputVariable::CreateInputVariable("speed", 2, 0.0f, 1.0f);
    EXPECT_STREQ(spVariable->GetLabel(), "speed");
    ASSERT_TRUE(spVariable->SetFuzzySetAt(0, MakeSet("LeftGrade 0 1")));
    EXPECT_FALSE(spVariable->Finalize());
    EXPECT_FALSE(spVariable->IsValid());

    // A default-constructed set is refused as undefined, and index 2 is outside a two-set
    // variable, so neither call changes a slot.
    EXPECT_FALSE(spVariable->SetFuzzySetAt(1, FLInputSet()));
    EXPECT_FALSE(spVariable->SetFuzzySetAt(2, MakeSet("RightGrade 0 1")));
    ASSERT_TRUE(spVariable->SetFuzzySetAt(1, MakeSet("RightGrade 0 1")));
    EXPECT_TRUE(spVariable->Finalize());
    EXPECT_TRUE(spVariable->IsValid());

    // Set parameters are not compared with the range, and replacing a set keeps the flag.
    ASSERT_TRUE(spVariable->SetFuzzySetAt(1, MakeSet("Triangle 5 6 7")));
    EXPECT_TRUE(spVariable->IsValid());
    EXPECT_TRUE(spVariable->Finalize());
}

TEST(FLInputVariable, SetsAreCopiedWithTheirLabels)
{
    FLInputVariablePtr spVariable = FLInputVariable::CreateInputVariable("x", 1, 0.0f, 1.0f);
    FLInputSet kSet = MakeSet("Triangle 0 0.5 1", "middle");
    ASSERT_TRUE(spVariable->SetFuzzySetAt(0, kSet));
    kSet.SetLabel("changed");
    EXPECT_STREQ(spVariable->GetFuzzySetAt(0)->GetLabel(), "middle");
    spVariable->SetLabel("renamed");
    EXPECT_STREQ(spVariable->GetLabel(), "renamed");
    spVariable->SetLabel(nullptr);
    EXPECT_EQ(spVariable->GetLabel(), nullptr);
}

TEST(FLInputVariable, FuzzifyClampsIntoTheRange)
{
    const FLInputVariablePtr spVariable = MakeThreeSetVariable();
    const struct
    {
        float fX;
        float afExpected[3];
    } akCases[] = {
        {-5.0f, {1.0f, 0.0f, 0.0f}}, {0.0f, {1.0f, 0.0f, 0.0f}},  {2.5f, {0.75f, 0.5f, 0.25f}},
        {5.0f, {0.5f, 1.0f, 0.5f}},  {10.0f, {0.0f, 0.0f, 1.0f}}, {99.0f, {0.0f, 0.0f, 1.0f}},
    };
    // Worked case x = 2.5: the falling grade gives (10 - 2.5) / 10 = 0.75, the triangle rises 2.5
    // / 5 = 0.5, and the rising grade gives 2.5 / 10 = 0.25. Inputs -5 and 99 are clamped to 0 and
    // 10 and match those rows.
    for (const auto& kCase : akCases)
    {
        float afDegrees[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        ASSERT_TRUE(spVariable->Fuzzify(kCase.fX, 4, afDegrees));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(afDegrees[i], kCase.afExpected[i]) << "x " << kCase.fX << " set " << i;
        // Only as many degrees as there are sets are written, although the buffer is declared with
        // room for four.
        EXPECT_EQ(afDegrees[3], -1.0f) << "nothing written past the sets";
    }
}

TEST(FLInputVariable, FuzzifyNeedsRoomForEverySet)
{
    const FLInputVariablePtr spVariable = MakeThreeSetVariable();
    float afDegrees[3] = {-1.0f, -1.0f, -1.0f};
    // Two slots for three sets fails before any degree is written, and a null buffer fails as
    // well.
    EXPECT_FALSE(spVariable->Fuzzify(1.0f, 2, afDegrees));
    EXPECT_EQ(afDegrees[0], -1.0f);
    EXPECT_FALSE(spVariable->Fuzzify(1.0f, 3, nullptr));

    // It does not look at the validity flag.
    FLInputVariablePtr spUnfinished = FLInputVariable::CreateInputVariable("x", 2, 0.0f, 1.0f);
    // Undefined sets give a degree of zero for any input.
    EXPECT_TRUE(spUnfinished->Fuzzify(0.5f, 2, afDegrees));
    EXPECT_EQ(afDegrees[0], 0.0f);
    EXPECT_EQ(afDegrees[1], 0.0f);
}

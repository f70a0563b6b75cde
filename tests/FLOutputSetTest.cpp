/*
 * Tests a set of singleton output values within a range that turns per-rule strengths into one
 * crisp value. SetSingletonAt accepts only values inside the range, Finalize succeeds only once
 * every singleton is set, and any later SetSingletonAt clears the valid flag again. DeFuzzify
 * returns the strength-weighted mean of the singletons.
 */
#include "FLOutputSet.h"

#include <cmath>
#include <gtest/gtest.h>

using korvo::FLOutputSet;
using korvo::FLOutputSetPtr;

namespace
{
// The list length becomes the singleton count, so it must stay within the factory's 1..254 limit.
FLOutputSetPtr MakeOutputs(std::initializer_list<float> kValues)
{
    FLOutputSetPtr spOutputs =
        FLOutputSet::CreateFLOutputSet(static_cast<unsigned char>(kValues.size()), -1.0f, 1.0f);
    unsigned char ucIndex = 0;
    for (float fValue : kValues)
        EXPECT_TRUE(spOutputs->SetSingletonAt(ucIndex++, fValue));
    EXPECT_TRUE(spOutputs->Finalize());
    return spOutputs;
}
} // namespace

TEST(FLOutputSet, FactoryChecksSizeAndRange)
{
    EXPECT_EQ(FLOutputSet::CreateFLOutputSet(0, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(FLOutputSet::CreateFLOutputSet(255, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(FLOutputSet::CreateFLOutputSet(3, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(FLOutputSet::CreateFLOutputSet(3, 2.0f, 1.0f), nullptr);

    FLOutputSetPtr spOutputs = FLOutputSet::CreateFLOutputSet(254, -5.0f, 5.0f);
    ASSERT_NE(spOutputs, nullptr);
    EXPECT_EQ(spOutputs->GetSize(), 254);
    // GetRTTI returns NiObject's type information rather than one of this class's own.
    EXPECT_EQ(spOutputs->GetRTTI(), &NiObject::m_RTTI);
    float fMin = 0.0f, fMax = 0.0f;
    spOutputs->GetRange(fMin, fMax);
    spOutputs->GetRange(fMin, fMax);
    EXPECT_EQ(fMin, -5.0f);
    EXPECT_EQ(fMax, 5.0f);
}

TEST(FLOutputSet, SingletonsMustLieWithinTheRange)
{
    FLOutputSetPtr spOutputs = FLOutputSet::CreateFLOutputSet(2, -1.0f, 1.0f);
    EXPECT_TRUE(spOutputs->SetSingletonAt(0, 1.0f));
    EXPECT_TRUE(spOutputs->SetSingletonAt(1, -1.0f));
    // A value just above the maximum is refused while the maximum itself was accepted, so both
    // ends are inclusive; NaN fails the check too.
    EXPECT_FALSE(spOutputs->SetSingletonAt(1, 1.0000001f));
    EXPECT_FALSE(spOutputs->SetSingletonAt(1, std::nanf("")));
    EXPECT_FALSE(spOutputs->SetSingletonAt(2, 0.0f));

    unsigned int uiCount = 0;
    const float* pfData = nullptr;
    // Before Finalize, GetData returns false but still fills in the count and the data pointer.
    EXPECT_FALSE(spOutputs->GetData(uiCount, pfData));
    ASSERT_EQ(uiCount, 2u);
    EXPECT_EQ(pfData[0], 1.0f);
    EXPECT_EQ(pfData[1], -1.0f);
}

TEST(FLOutputSet, UnsetSingletonsStopFinalize)
{
    FLOutputSetPtr spOutputs = FLOutputSet::CreateFLOutputSet(3, -1.0f, 1.0f);
    EXPECT_FALSE(spOutputs->Finalize());
    ASSERT_TRUE(spOutputs->SetSingletonAt(0, 0.0f));
    ASSERT_TRUE(spOutputs->SetSingletonAt(2, 0.0f));
    EXPECT_FALSE(spOutputs->Finalize());
    ASSERT_TRUE(spOutputs->SetSingletonAt(1, 0.5f));
    EXPECT_TRUE(spOutputs->Finalize());
    unsigned int uiCount = 0;
    const float* pfData = nullptr;
    EXPECT_TRUE(spOutputs->GetData(uiCount, pfData));

    // Any change clears the flag.
    ASSERT_TRUE(spOutputs->SetSingletonAt(1, 0.5f));
    EXPECT_FALSE(spOutputs->IsValid());
}

TEST(FLOutputSet, DeFuzzifyIsTheWeightedMean)
{
    const FLOutputSetPtr spOutputs = MakeOutputs({-1.0f, 0.0f, 1.0f});
    float fOutput = 7.0f;
    const float afStrengths[3] = {0.25f, 0.0f, 0.75f};
    // (0.25 * -1 + 0 * 0 + 0.75 * 1) / (0.25 + 0 + 0.75) = 0.5.
    ASSERT_TRUE(spOutputs->DeFuzzify(3, afStrengths, fOutput));
    EXPECT_FLOAT_EQ(fOutput, 0.5f);

    fOutput = 7.0f;
    // A count that differs from the size, a zero count or a null array fails and leaves the output
    // as it was.
    EXPECT_FALSE(spOutputs->DeFuzzify(2, afStrengths, fOutput));
    EXPECT_FALSE(spOutputs->DeFuzzify(0, afStrengths, fOutput));
    EXPECT_FALSE(spOutputs->DeFuzzify(3, nullptr, fOutput));
    EXPECT_EQ(fOutput, 7.0f);

    const float afNone[3] = {0.0f, 0.0f, 0.0f};
    // With every strength zero there is nothing to weigh: the call fails but sets the output to
    // zero.
    EXPECT_FALSE(spOutputs->DeFuzzify(3, afNone, fOutput));
    EXPECT_EQ(fOutput, 0.0f);
}

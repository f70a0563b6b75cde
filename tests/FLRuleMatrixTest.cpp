/*
 * Tests a rule table that maps each pair of set indices from two inputs to one output index. The
 * factory takes the two set counts and the output count, each limited to 1..254; SetRule and
 * GetRule check every index against them, and Finalize succeeds only when every pair has a rule.
 */
#include "FLRuleMatrix.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

using korvo::FLRuleMatrix;
using korvo::FLRuleMatrixPtr;

TEST(FLRuleMatrix, FactoryChecksEveryDimension)
{
    // Each row puts a zero or a 255 into a different dimension, so each limit is checked on its
    // own.
    for (const auto& auDims : std::vector<std::array<unsigned char, 3>>{
             {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {255, 1, 1}, {1, 255, 1}, {1, 1, 255}})
        EXPECT_EQ(FLRuleMatrix::CreateRuleMatrix(auDims[0], auDims[1], auDims[2]), nullptr);

    FLRuleMatrixPtr spRules = FLRuleMatrix::CreateRuleMatrix(3, 2, 4);
    ASSERT_NE(spRules, nullptr);
    EXPECT_STREQ(spRules->GetRTTI()->GetName(), "FLRuleMatrix");
    EXPECT_EQ(FLRuleMatrix::m_RTTI.GetBaseRTTI(), &NiObject::m_RTTI);
    EXPECT_EQ(FLRuleMatrix::InvalidRuleMatrixIndex, 65535);
    unsigned char ucSets1 = 0, ucSets2 = 0, ucOutputs = 0;
    spRules->GetDimensions(ucSets1, ucSets2, ucOutputs);
    EXPECT_EQ(ucSets1, 3);
    EXPECT_EQ(ucSets2, 2);
    EXPECT_EQ(ucOutputs, 4);
}

TEST(FLRuleMatrix, RulesAreReadBackPerPair)
{
    FLRuleMatrixPtr spRules = FLRuleMatrix::CreateRuleMatrix(3, 2, 4);
    // An unset pair reads as not found and writes 255 into the output.
    unsigned char ucOutput = 9;
    EXPECT_FALSE(spRules->GetRule(2, 1, ucOutput));
    EXPECT_EQ(ucOutput, 255) << "no rule yet";

    EXPECT_TRUE(spRules->SetRule(2, 1, 3));
    EXPECT_TRUE(spRules->SetRule(1, 1, 0));
    // Output 4 is one past the four outputs, and set indices 3 and 2 are each one past their
    // dimension.
    EXPECT_FALSE(spRules->SetRule(2, 1, 4));
    EXPECT_FALSE(spRules->SetRule(3, 0, 0));
    EXPECT_FALSE(spRules->SetRule(0, 2, 0));
    EXPECT_TRUE(spRules->GetRule(2, 1, ucOutput));
    EXPECT_EQ(ucOutput, 3);
    EXPECT_TRUE(spRules->GetRule(1, 1, ucOutput));
    EXPECT_EQ(ucOutput, 0);

    ucOutput = 9;
    EXPECT_FALSE(spRules->GetRule(3, 0, ucOutput));
    EXPECT_FALSE(spRules->GetRule(0, 2, ucOutput));
    EXPECT_EQ(ucOutput, 9) << "untouched when out of range";
}

TEST(FLRuleMatrix, FinalizeNeedsARuleForEveryPair)
{
    // 20 x 20 gives 400 pairs; all but (19, 19) get (i + j) % 5, which always falls in 0..4.
    FLRuleMatrixPtr spRules = FLRuleMatrix::CreateRuleMatrix(20, 20, 5);
    for (unsigned char i = 0; i < 20; ++i)
    {
        for (unsigned char j = 0; j < 20; ++j)
        {
            if (i != 19 || j != 19)
            {
                ASSERT_TRUE(spRules->SetRule(i, j, (i + j) % 5));
            }
        }
    }
    EXPECT_FALSE(spRules->Finalize());
    EXPECT_FALSE(spRules->IsValid());
    ASSERT_TRUE(spRules->SetRule(19, 19, 4));
    EXPECT_TRUE(spRules->Finalize());
    EXPECT_TRUE(spRules->IsValid());
}

/*
 * Tests FLInputSet, one fuzzy membership function of four shapes (left grade, right grade,
 * triangle, trapezoid) whose Fuzzify gives a degree from 0 to 1. Each Init call checks its
 * parameters and on refusal keeps the shape it had. GetData hands the parameters back, FromString
 * parses a shape from text, and the label goes with copies of the set. ExpectDegrees checks pairs
 * of x and degree with a float tolerance.
 */
#include "FLInputSet.h"

#include <cmath>
#include <gtest/gtest.h>

using korvo::FLInputSet;

namespace
{
struct DegreeCase
{
    float fX;
    float fExpected;
};

void ExpectDegrees(const FLInputSet& kSet, std::initializer_list<DegreeCase> kCases)
{
    for (const DegreeCase& kCase : kCases)
        EXPECT_FLOAT_EQ(kSet.Fuzzify(kCase.fX), kCase.fExpected) << "at " << kCase.fX;
}
} // namespace

TEST(FLInputSet, NewSetIsUndefined)
{
    const FLInputSet kSet;
    EXPECT_FALSE(kSet.IsValid());
    EXPECT_EQ(kSet.GetLabel(), nullptr);
    // An undefined set grades every x 0, and GetData fails, setting the count to 0 and the type to
    // Undefined over what the caller passed in.
    EXPECT_EQ(kSet.Fuzzify(0.0f), 0.0f);
    unsigned int uiCount = 4;
    float afData[4];
    FLInputSet::SetType eType = FLInputSet::LeftGrade;
    EXPECT_FALSE(kSet.GetData(uiCount, afData, eType));
    EXPECT_EQ(uiCount, 0u);
    EXPECT_EQ(eType, FLInputSet::Undefined);
}

TEST(FLInputSet, GradesAreZeroBeyondBothEnds)
{
    FLInputSet kLeft;
    ASSERT_TRUE(kLeft.InitLeftGrade(0.0f, 10.0f));
    // Falling from 1 at 0 to 0 at 10: at 2.5, t = 0.25 and 1 - t = 0.75; below 0 the degree is 0,
    // not 1.
    ExpectDegrees(kLeft,
                  {{-1.0f, 0.0f}, {0.0f, 1.0f}, {2.5f, 0.75f}, {5.0f, 0.5f}, {10.0f, 0.0f}, {11.0f, 0.0f}});

    FLInputSet kRight;
    ASSERT_TRUE(kRight.InitRightGrade(0.0f, 10.0f));
    ExpectDegrees(kRight, {{-1.0f, 0.0f}, {0.0f, 0.0f}, {2.5f, 0.25f}, {10.0f, 1.0f}, {11.0f, 0.0f}});
}

// The slope is taken in float, t = (x - x0) / (x1 - x0), then 1 - t for a falling edge; a double slope
// rounds differently in the last bit for these cases.
TEST(FLInputSet, SlopesAreTakenInFloat)
{
    FLInputSet kSet;
    ASSERT_TRUE(kSet.InitLeftGrade(0.0f, 3.0f));
    // t = 1/3 over 0 to 3, then 1 - t; EXPECT_EQ compares bit for bit, so a change of precision or
    // of the order of steps shows.
    EXPECT_EQ(kSet.Fuzzify(1.0f), 0x1.555554p-1f);
    ASSERT_TRUE(kSet.InitRightGrade(0.2f, 1.3f));
    EXPECT_EQ(kSet.Fuzzify(0.7f), 0x1.d1746p-2f);
    ASSERT_TRUE(kSet.InitTriangle(-3.0f, -3.0f, 0.0f));
    // With its first two points equal the triangle falls from -3 to 0, so -2 gives t = 1/3 and the
    // same value as above.
    EXPECT_EQ(kSet.Fuzzify(-2.0f), 0x1.555554p-1f);
    ASSERT_TRUE(kSet.InitTrapezoid(0.2f, 1.3f, 2.0f, 5.0f));
    EXPECT_EQ(kSet.Fuzzify(0.7f), 0x1.d1746p-2f);
    // 0.7 lies on the rising edge 0.2 to 1.3 like the right grade above, and 3 on the falling edge
    // 2 to 5 with t = 1/3.
    EXPECT_EQ(kSet.Fuzzify(3.0f), 0x1.555554p-1f);
}

TEST(FLInputSet, TrianglesWithAndWithoutVerticalSides)
{
    FLInputSet kSet;
    ASSERT_TRUE(kSet.InitTriangle(0.0f, 5.0f, 10.0f));
    ExpectDegrees(kSet,
                  {{0.0f, 0.0f}, {2.5f, 0.5f}, {5.0f, 1.0f}, {7.5f, 0.5f}, {10.0f, 0.0f}, {-2.0f, 0.0f}});

    // A vertical left side: 5 itself grades 1 and 4.9 just before it grades 0.
    ASSERT_TRUE(kSet.InitTriangle(5.0f, 5.0f, 10.0f));
    ExpectDegrees(kSet, {{4.9f, 0.0f}, {5.0f, 1.0f}, {7.5f, 0.5f}, {10.0f, 0.0f}});

    ASSERT_TRUE(kSet.InitTriangle(0.0f, 5.0f, 5.0f));
    ExpectDegrees(kSet, {{2.5f, 0.5f}, {5.0f, 1.0f}, {5.1f, 0.0f}});
}

TEST(FLInputSet, TrapezoidsHaveAFlatTop)
{
    FLInputSet kSet;
    ASSERT_TRUE(kSet.InitTrapezoid(0.0f, 2.0f, 4.0f, 8.0f));
    ExpectDegrees(kSet, {{0.0f, 0.0f},
                         {1.0f, 0.5f},
                         {2.0f, 1.0f},
                         {3.0f, 1.0f},
                         {4.0f, 1.0f},
                         {7.0f, 0.25f},
                         {8.0f, 0.0f},
                         {9.0f, 0.0f}});

    ASSERT_TRUE(kSet.InitTrapezoid(0.0f, 0.0f, 2.0f, 4.0f));
    // A trapezoid with a vertical left side: 0 grades 1, -0.1 grades 0, and 3, halfway down 2 to
    // 4, grades 0.5.
    ExpectDegrees(kSet, {{0.0f, 1.0f}, {-0.1f, 0.0f}, {3.0f, 0.5f}});
}

TEST(FLInputSet, RefusedParametersLeaveTheSetUnchanged)
{
    const float fInf = INFINITY;
    const float fNaN = std::nanf("");
    FLInputSet kSet;
    ASSERT_TRUE(kSet.InitTriangle(1.0f, 2.0f, 3.0f));

    // Refused below are equal or reversed ends, NaN or infinite points, an all-equal triangle, a
    // triangle whose peak lies past its end, and a trapezoid with no flat top or whose end comes
    // before its top's end.
    EXPECT_FALSE(kSet.InitLeftGrade(1.0f, 1.0f));
    EXPECT_FALSE(kSet.InitLeftGrade(2.0f, 1.0f));
    EXPECT_FALSE(kSet.InitRightGrade(1.0f, 1.0f));
    EXPECT_FALSE(kSet.InitRightGrade(0.0f, fNaN));
    EXPECT_FALSE(kSet.InitTriangle(5.0f, 5.0f, 5.0f));
    EXPECT_FALSE(kSet.InitTriangle(0.0f, 6.0f, 5.0f));
    EXPECT_FALSE(kSet.InitTriangle(-fInf, 0.0f, fInf));
    EXPECT_FALSE(kSet.InitTrapezoid(0.0f, 2.0f, 2.0f, 4.0f));
    EXPECT_FALSE(kSet.InitTrapezoid(0.0f, 2.0f, 3.0f, 2.5f));
    EXPECT_FALSE(kSet.InitTrapezoid(0.0f, 1.0f, 2.0f, fInf));

    float afData[4] = {};
    unsigned int uiCount = 4;
    FLInputSet::SetType eType = FLInputSet::Undefined;
    ASSERT_TRUE(kSet.GetData(uiCount, afData, eType));
    EXPECT_EQ(eType, FLInputSet::Triangle);
    // The count stays 4, the room given, though a triangle has three parameters; only a failure
    // sets it to 0.
    EXPECT_EQ(uiCount, 4u);
    EXPECT_EQ(afData[0], 1.0f);
    EXPECT_EQ(afData[1], 2.0f);
    EXPECT_EQ(afData[2], 3.0f);
}

TEST(FLInputSet, NaNHasNoMembership)
{
    const float fNaN = std::nanf("");
    FLInputSet kSet;
    ASSERT_TRUE(kSet.InitLeftGrade(0.0f, 1.0f));
    // NaN fails every comparison, yet each shape grades it 0.
    EXPECT_EQ(kSet.Fuzzify(fNaN), 0.0f);
    ASSERT_TRUE(kSet.InitRightGrade(0.0f, 1.0f));
    EXPECT_EQ(kSet.Fuzzify(fNaN), 0.0f);
    ASSERT_TRUE(kSet.InitTrapezoid(0.0f, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(kSet.Fuzzify(fNaN), 0.0f);
}

TEST(FLInputSet, DegreesStayInTheUnitRangeAtTheEndsOfTheFloats)
{
    FLInputSet kSet;
    // The width 6e38 is beyond the largest float, yet 0 still grades 0.5 and the ends grade 1 and
    // 0.
    ASSERT_TRUE(kSet.InitLeftGrade(-3.0e38f, 3.0e38f));
    EXPECT_FLOAT_EQ(kSet.Fuzzify(0.0f), 0.5f);
    EXPECT_EQ(kSet.Fuzzify(3.0e38f), 0.0f);
    EXPECT_EQ(kSet.Fuzzify(-3.0e38f), 1.0f);
}

TEST(FLInputSet, GetDataNeedsRoomForEveryParameter)
{
    FLInputSet kSet;
    ASSERT_TRUE(kSet.InitTriangle(0.0f, 1.0f, 2.0f));
    float afData[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    unsigned int uiCount = 2;
    FLInputSet::SetType eType = FLInputSet::Triangle;
    // Room for two of three parameters: the call fails, reports 0 and Undefined, and writes
    // nothing.
    EXPECT_FALSE(kSet.GetData(uiCount, afData, eType));
    EXPECT_EQ(uiCount, 0u);
    EXPECT_EQ(eType, FLInputSet::Undefined);
    EXPECT_EQ(afData[0], -1.0f);

    uiCount = 3;
    ASSERT_TRUE(kSet.GetData(uiCount, afData, eType));
    EXPECT_EQ(uiCount, 3u);
    EXPECT_EQ(afData[2], 2.0f);
    // Exactly three floats are written; the fourth keeps its -1.
    EXPECT_EQ(afData[3], -1.0f);

    uiCount = 3;
    // A null array is refused even when the count gives room.
    EXPECT_FALSE(kSet.GetData(uiCount, nullptr, eType));
}

TEST(FLInputSet, CopiesCarryTheirOwnLabel)
{
    FLInputSet kSource;
    ASSERT_TRUE(kSource.InitTrapezoid(0.0f, 1.0f, 2.0f, 3.0f));
    kSource.SetLabel("near");
    FLInputSet kCopy(kSource);
    FLInputSet kAssigned;
    kAssigned.SetLabel("old");
    kAssigned = kSource;
    // Clearing the source's label after copying leaves both copies with "near", so each holds its
    // own string.
    kSource.SetLabel(nullptr);
    EXPECT_EQ(kSource.GetLabel(), nullptr);
    EXPECT_STREQ(kCopy.GetLabel(), "near");
    EXPECT_STREQ(kAssigned.GetLabel(), "near");
    EXPECT_FLOAT_EQ(kAssigned.Fuzzify(2.5f), 0.5f);

    // Assigning from a set without a label clears the target's label.
    kAssigned = kSource;
    EXPECT_EQ(kAssigned.GetLabel(), nullptr);
    // Setting a label from its own pointer keeps it intact.
    kCopy.SetLabel(kCopy.GetLabel());
    EXPECT_STREQ(kCopy.GetLabel(), "near");
}

TEST(FLInputSet, FromStringReadsTheFirstKeywordInOrder)
{
    // The "Triangle 0 1 2 LeftGrade 3 4" and "LeftGrade a b Triangle 0 1 2" rows show that
    // keywords are tried in a fixed order with LeftGrade ahead of Triangle, not by place in the
    // text, with no fallback once a keyword's numbers fail. Keywords match case, and too few
    // numbers fail, as do numbers the shape's Init refuses.
    const struct
    {
        const char* pcText;
        bool bResult;
        FLInputSet::SetType eType;
        float afData[4];
    } akCases[] = {
        {"Triangle 0 0.5 1", true, FLInputSet::Triangle, {0.0f, 0.5f, 1.0f}},
        {"near: Trapezoid 0 1 2 3", true, FLInputSet::Trapezoid, {0.0f, 1.0f, 2.0f, 3.0f}},
        {"RightGrade\t-1e1   2.5e0", true, FLInputSet::RightGrade, {-10.0f, 2.5f}},
        {"Triangle 0 1 2 LeftGrade 3 4", true, FLInputSet::LeftGrade, {3.0f, 4.0f}},
        {"LeftGrade a b Triangle 0 1 2", false, FLInputSet::Undefined, {}},
        {"Trapezoid 0 1 2", false, FLInputSet::Undefined, {}},
        {"Triangle 2 1 0", false, FLInputSet::Undefined, {}},
        {"LeftGrade 0 inf", false, FLInputSet::Undefined, {}},
        {"leftgrade 0 1", false, FLInputSet::Undefined, {}},
        // Numbers as the C library's sscanf "%f" reads them: one ends where the next may begin, hexadecimal
        // is a number, an exponent letter and sign without digits are taken and add nothing, "0x." is 0,
        // and "0x", "." or "infin" read nothing; NAN has no parenthesised tail.
        {"Triangle -1.5.25 9x", true, FLInputSet::Triangle, {-1.5f, 0.25f, 9.0f}},
        {"LeftGrade 0x1p-1 0X1.8P0", true, FLInputSet::LeftGrade, {0.5f, 1.5f}},
        {"RightGrade -.5 +5.", true, FLInputSet::RightGrade, {-0.5f, 5.0f}},
        {"LeftGrade 1e 2", true, FLInputSet::LeftGrade, {1.0f, 2.0f}},
        {"LeftGrade 0 1e+", true, FLInputSet::LeftGrade, {0.0f, 1.0f}},
        {"Triangle 1e- 2 3", true, FLInputSet::Triangle, {1.0f, 2.0f, 3.0f}},
        {"LeftGrade 0x.8 0x1p", true, FLInputSet::LeftGrade, {0.5f, 1.0f}},
        {"RightGrade 0x. 1", true, FLInputSet::RightGrade, {0.0f, 1.0f}},
        {"LeftGrade 0x 1", false, FLInputSet::Undefined, {}},
        {"LeftGrade 0xg 1", false, FLInputSet::Undefined, {}},
        {"LeftGrade . 1", false, FLInputSet::Undefined, {}},
        {"LeftGrade infin 1", false, FLInputSet::Undefined, {}},
        {"LeftGrade nan(x) 1", false, FLInputSet::Undefined, {}},
        {"", false, FLInputSet::Undefined, {}},
    };
    for (const auto& kCase : akCases)
    {
        FLInputSet kSet;
        kSet.SetLabel("kept");
        EXPECT_EQ(FLInputSet::FromString(kCase.pcText, kSet), kCase.bResult) << kCase.pcText;
        // The label "kept" survives every parse, even of text that begins with "near:".
        EXPECT_STREQ(kSet.GetLabel(), "kept");
        float afData[4] = {};
        unsigned int uiCount = 4;
        FLInputSet::SetType eType = FLInputSet::Undefined;
        // The result is ignored: after a failed parse GetData reports Undefined and leaves afData
        // all zero, matching the empty rows.
        kSet.GetData(uiCount, afData, eType);
        EXPECT_EQ(eType, kCase.eType) << kCase.pcText;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(afData[i], kCase.afData[i]) << kCase.pcText << " parameter " << i;
    }
    FLInputSet kSet;
    EXPECT_FALSE(FLInputSet::FromString(nullptr, kSet));
}

TEST(FLInputSet, FailedParseLeavesAnEarlierShape)
{
    FLInputSet kSet;
    ASSERT_TRUE(FLInputSet::FromString("LeftGrade 0 1", kSet));
    EXPECT_FALSE(FLInputSet::FromString("Triangle 3 2 1", kSet));
    // The refused triangle left the left grade over 0 to 1 in place, so 0.25 grades 0.75.
    EXPECT_FLOAT_EQ(kSet.Fuzzify(0.25f), 0.75f);
}

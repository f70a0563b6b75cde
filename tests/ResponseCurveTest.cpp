/*
 * Checks ResponseCurve, a table of samples spread evenly over [0, 1] that Eval reads by linear
 * interpolation, clamping x to the ends. Remap helpers scale the input from a given range, and
 * scale the output from the samples' own minimum and maximum onto a given range. A curve with
 * fewer than three samples is invalid: it reports size 0 and INVALID_VALUE from every read. The
 * cases also pin down SetEntryAt's [-1, 1] limit and that copies hold their own samples.
 */
#include "ResponseCurve.h"

#include <cmath>
#include <gtest/gtest.h>

using korvo::ResponseCurve;

TEST(ResponseCurve, DefaultCurveHasTenZeroSamples)
{
    const ResponseCurve kCurve;
    ASSERT_TRUE(kCurve.IsValid());
    EXPECT_EQ(kCurve.GetSize(), 10u);
    for (unsigned int ui = 0; ui < 10; ++ui)
        EXPECT_EQ(kCurve.GetEntryAt(ui), 0.0f);
    EXPECT_EQ(kCurve.Eval(0.37f), 0.0f);
    EXPECT_EQ(ResponseCurve::INVALID_VALUE, -10.0f);
}

TEST(ResponseCurve, EvalInterpolatesAndClamps)
{
    // With three samples the step is 0.5, so x = 0.25 lies halfway between 0 and 1 and gives 0.5.
    // Inputs below 0 or above 1 take the end samples.
    const float afSamples[] = {0.0f, 1.0f, 0.0f};
    const ResponseCurve kCurve(3, afSamples);
    const struct
    {
        float fX, fExpected;
    } akCases[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 0.5f},
                   {1.0f, 0.0f}, {-3.0f, 0.0f}, {7.0f, 0.0f}};
    for (const auto& kCase : akCases)
        EXPECT_FLOAT_EQ(kCurve.Eval(kCase.fX), kCase.fExpected) << kCase.fX;

    const float afRamp[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    // Five samples give a step of 0.25. x = 0.1 is 0.4 of the way along the first segment: -1 +
    // 0.4 * 0.5 = -0.8. x = 0.9 is 0.6 of the way along the last: 0.5 + 0.6 * 0.5 = 0.8.
    const ResponseCurve kRamp(5, afRamp);
    EXPECT_EQ(kRamp.Eval(1.0f), 1.0f) << "the last sample exactly";
    EXPECT_FLOAT_EQ(kRamp.Eval(0.1f), -0.8f);
    EXPECT_FLOAT_EQ(kRamp.Eval(0.9f), 0.8f);
}

TEST(ResponseCurve, NaNInputDoesNotBecomeAnIndex)
{
    const float afSamples[] = {0.0f, 1.0f, 0.0f};
    const ResponseCurve kCurve(3, afSamples);
    EXPECT_TRUE(std::isnan(kCurve.Eval(std::nanf(""))));
}

TEST(ResponseCurve, FewerThanThreeSamplesAreRefused)
{
    const float afSamples[] = {0.25f, 0.5f, 0.75f};
    // Two samples are refused at construction, which leaves the curve empty.
    ResponseCurve kEmpty(2, afSamples);
    EXPECT_FALSE(kEmpty.IsValid());
    EXPECT_EQ(kEmpty.GetSize(), 0u);
    EXPECT_EQ(kEmpty.Eval(0.5f), ResponseCurve::INVALID_VALUE);
    EXPECT_EQ(kEmpty.GetEntryAt(0), -10.0f);
    EXPECT_FALSE(kEmpty.SetEntryAt(0, 0.0f));

    ResponseCurve kCurve(3, afSamples);
    // A refused Initialize keeps the curve's previous three samples.
    EXPECT_FALSE(kCurve.Initialize(2, afSamples));
    EXPECT_EQ(kCurve.GetSize(), 3u);
    EXPECT_EQ(kCurve.GetEntryAt(2), 0.75f);
}

TEST(ResponseCurve, StepIsTheSampleSpacing)
{
    const ResponseCurve kCurve;
    const float afSamples[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    ResponseCurve kLast(10, afSamples);
    // One ninth of the way along the last segment.
    EXPECT_NEAR(kLast.Eval(8.0f / 9.0f + 1.0f / 81.0f), 1.0f / 9.0f, 1e-6f);
    // (0.95 - 8/9) * 9 = 0.55 of the way from 0 to 1.
    EXPECT_NEAR(kLast.Eval(0.95f), 0.55f, 1e-6f);
    // 0.88 lies just before 8/9 ≈ 0.889, between samples 7 and 8, and both are 0.
    EXPECT_EQ(kLast.Eval(0.88f), 0.0f);
    unsigned int uiCount = 0;
    const float* pfData = nullptr;
    kCurve.GetData(uiCount, pfData);
    EXPECT_EQ(uiCount, 10u);
    ASSERT_NE(pfData, nullptr);
}

TEST(ResponseCurve, SetEntryAtAcceptsOnlyTheUnitRange)
{
    ResponseCurve kCurve(3);
    EXPECT_TRUE(kCurve.SetEntryAt(0, 1.0f));
    EXPECT_TRUE(kCurve.SetEntryAt(1, -1.0f));
    // 1.5 and NaN fall outside [-1, 1], and index 3 is past the end. Each is refused and leaves
    // the samples unchanged.
    EXPECT_FALSE(kCurve.SetEntryAt(2, 1.5f));
    EXPECT_FALSE(kCurve.SetEntryAt(2, std::nanf("")));
    EXPECT_FALSE(kCurve.SetEntryAt(3, 0.0f));
    EXPECT_EQ(kCurve.GetEntryAt(0), 1.0f);
    EXPECT_EQ(kCurve.GetEntryAt(2), 0.0f);
    EXPECT_EQ(kCurve.GetEntryAt(3), ResponseCurve::INVALID_VALUE);
    // The bounds follow the new samples.
    EXPECT_FLOAT_EQ(kCurve.EvalRemapOut(0.5f, 0.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(kCurve.EvalRemapOut(0.0f, 0.0f, 10.0f), 10.0f);
}

TEST(ResponseCurve, RemapsInputAndOutput)
{
    const float afSamples[] = {-1.0f, 0.0f, 1.0f, 0.5f, -0.5f};
    const ResponseCurve kCurve(5, afSamples);
    EXPECT_EQ(kCurve.EvalRemapIn(15.0f, 10.0f, 20.0f), kCurve.Eval(0.5f));
    // The output bounds are the samples' range -1..1, so -1 maps to 100, 1 maps to 200, and
    // Eval(0.25) = 0 maps to 150.
    EXPECT_FLOAT_EQ(kCurve.EvalRemapOut(0.0f, 100.0f, 200.0f), 100.0f);
    EXPECT_FLOAT_EQ(kCurve.EvalRemapOut(0.5f, 100.0f, 200.0f), 200.0f);
    EXPECT_FLOAT_EQ(kCurve.EvalRemapOut(0.25f, 100.0f, 200.0f), 150.0f);
    EXPECT_FLOAT_EQ(kCurve.EvalRemapInOut(12.5f, 10.0f, 20.0f, 100.0f, 200.0f), 150.0f);

    // Samples beyond [-1, 1] are allowed at construction and set the bounds.
    const float afWide[] = {2.0f, 4.0f, 6.0f};
    // Eval(0.25) on {2, 4, 6} is 3, and (3 - 2) / (6 - 2) = 0.25 of the output range [0, 1].
    const ResponseCurve kWide(3, afWide);
    EXPECT_FLOAT_EQ(kWide.EvalRemapOut(0.25f, 0.0f, 1.0f), 0.25f);
}

TEST(ResponseCurve, RemapOutOfAFlatOrInvalidCurve)
{
    const float afFlat[] = {0.5f, 0.5f, 0.5f};
    const ResponseCurve kFlat(3, afFlat);
    // An equal minimum and maximum leave no range to scale, so the output minimum comes back.
    EXPECT_EQ(kFlat.EvalRemapOut(0.3f, 2.0f, 8.0f), 2.0f);
    EXPECT_EQ(kFlat.EvalRemapInOut(3.0f, 0.0f, 10.0f, 2.0f, 8.0f), 2.0f);

    const ResponseCurve kInvalid(1);
    EXPECT_EQ(kInvalid.EvalRemapOut(0.3f, 2.0f, 8.0f), ResponseCurve::INVALID_VALUE);
    EXPECT_EQ(kInvalid.EvalRemapInOut(3.0f, 0.0f, 10.0f, 2.0f, 8.0f), ResponseCurve::INVALID_VALUE);
}

TEST(ResponseCurve, CopiesOwnTheirSamples)
{
    const float afSamples[] = {0.0f, 0.5f, 1.0f, 0.5f};
    ResponseCurve kSource(4, afSamples);
    // The copy keeps the old 0.5 after the source changes. Four samples give a step of 1/3, so x =
    // 0.5 lies halfway between 0.5 and 1 and gives 0.75.
    ResponseCurve kCopy(kSource);
    ASSERT_TRUE(kSource.SetEntryAt(1, -1.0f));
    EXPECT_EQ(kCopy.GetEntryAt(1), 0.5f);
    EXPECT_FLOAT_EQ(kCopy.Eval(0.5f), 0.75f);

    ResponseCurve kAssigned(7);
    kAssigned = kSource;
    EXPECT_EQ(kAssigned.GetSize(), 4u);
    EXPECT_EQ(kAssigned.GetEntryAt(1), -1.0f);

    // Assigning an invalid curve empties the target; it does not keep the old samples.
    kAssigned = ResponseCurve(0);
    EXPECT_FALSE(kAssigned.IsValid());
    EXPECT_EQ(kAssigned.GetSize(), 0u);
}

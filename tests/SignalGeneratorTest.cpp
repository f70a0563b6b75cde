/*
 * Checks the sine, triangle, square and ramp waves of SignalGenerator by stepping it with Update
 * and comparing each sample with the value its phase should give. Each Update advances the phase
 * by 2π times the frequency over the update rate and returns the new sample, which CurrentValue
 * then repeats. The tests also cover how the constructor and Init set that rate, phase wrapping,
 * and degenerate steps.
 */
#include "SignalGenerator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using korvo::math::SignalGenerator;

namespace
{
// Returns iCount successive Update results in order, so element 0 is the first step after phase 0,
// not the initial value.
std::vector<float> Samples(SignalGenerator& kGenerator, int iCount)
{
    std::vector<float> kSamples;
    for (int i = 0; i < iCount; ++i)
        kSamples.push_back(kGenerator.Update());
    return kSamples;
}
} // namespace

TEST(SignalGenerator, DefaultIsAOneHertzSineAtFiftyUpdates)
{
    SignalGenerator kGenerator;
    EXPECT_EQ(kGenerator.CurrentValue(), 0.0f);
    // One hertz at 50 updates per second gives a step of 2π/50 ≈ 0.12566371, so the first update
    // is the sine of that step.
    EXPECT_FLOAT_EQ(kGenerator.Update(), std::sin(0.12566371f));
    EXPECT_FLOAT_EQ(kGenerator.CurrentValue(), std::sin(0.12566371f));
    EXPECT_FLOAT_EQ(kGenerator.GetFrequency(), 1.0f);
}

TEST(SignalGenerator, RateIsRaisedOnlyByTheConstructor)
{
    SignalGenerator kConstructed(10.0f, 1.0f, SignalGenerator::WaveSine);
    // Constructed with rate 10, the first step is 2π/20, so the test expects twice the given rate
    // here, whereas Init below uses 10 as given.
    EXPECT_FLOAT_EQ(kConstructed.Update(), std::sin(6.2831855f / 20.0f));

    SignalGenerator kInitialised;
    kInitialised.Init(10.0f, 1.0f, SignalGenerator::WaveSine);
    EXPECT_FLOAT_EQ(kInitialised.Update(), std::sin(6.2831855f / 10.0f));
    EXPECT_FLOAT_EQ(kInitialised.GetFrequency(), 1.0f);

    kInitialised.SetFrequency(2.0f);
    EXPECT_FLOAT_EQ(kInitialised.GetFrequency(), 2.0f);
}

TEST(SignalGenerator, WaveShapesOverOnePeriod)
{
    // Seven updates per period: phases 2πk/7, none of them on a corner of a shape.
    const struct
    {
        SignalGenerator::eWavetype eType;
        float afExpected[6];
    } akCases[] = {
        {SignalGenerator::WaveTriangle, {4 / 7.f, 6 / 7.f, 2 / 7.f, -2 / 7.f, -6 / 7.f, -4 / 7.f}},
        {SignalGenerator::WaveSquare, {1.f, 1.f, 1.f, -1.f, -1.f, -1.f}},
        {SignalGenerator::WaveRamp, {2 / 7.f, 4 / 7.f, 6 / 7.f, -1 / 7.f, -3 / 7.f, -5 / 7.f}},
    };
    for (const auto& kCase : akCases)
    {
        SignalGenerator kGenerator;
        // Init runs at 7 updates per second and 1 Hz. For example, triangle sample 2 at phase
        // fraction 2/7 is past the peak at 1/4 and gives 2 − 8/7 = 6/7.
        kGenerator.Init(7.0f, 1.0f, kCase.eType);
        // Before any update the value is the shape at phase 0: 1 for the square, 0 for the others.
        EXPECT_EQ(kGenerator.CurrentValue(), kCase.eType == SignalGenerator::WaveSquare ? 1.0f : 0.0f);
        const std::vector<float> kSamples = Samples(kGenerator, 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(kSamples[i], kCase.afExpected[i], 1e-5f) << kCase.eType << " sample " << i;
    }
}

TEST(SignalGenerator, SquareTurnsAtPi)
{
    SignalGenerator kGenerator;
    kGenerator.Init(2.0f, 1.0f, SignalGenerator::WaveSquare); // step π, constructor sampled phase 0
    EXPECT_EQ(kGenerator.CurrentValue(), 1.0f);
    // A phase of exactly π already counts as the negative half of the square.
    EXPECT_EQ(kGenerator.Update(), -1.0f) << "exactly π";
    EXPECT_EQ(kGenerator.Update(), 1.0f) << "wrapped back to 0";
}

TEST(SignalGenerator, UnknownWaveTypeKeepsTheLastValue)
{
    // Type 7 matches no shape, so neither the constructor nor Update moves the value from its
    // initial 0.
    SignalGenerator kGenerator(50.0f, 1.0f, static_cast<SignalGenerator::eWavetype>(7));
    EXPECT_EQ(kGenerator.CurrentValue(), 0.0f);
    EXPECT_EQ(kGenerator.Update(), 0.0f);
}

TEST(SignalGenerator, LargeStepsWrapWithinOneUpdate)
{
    SignalGenerator kGenerator;
    // 3.3 turns per update: the phase moves on by 0.3 turns each time.
    kGenerator.Init(20.0f, 66.0f, SignalGenerator::WaveSquare);
    // Phases 0.3, 0.6, 0.9 and then 1.2 wrapped to 0.2 turns give +1, −1, −1, +1.
    const std::vector<float> kSamples = Samples(kGenerator, 4);
    EXPECT_EQ(kSamples, (std::vector<float>{1.0f, -1.0f, -1.0f, 1.0f}));
}

TEST(SignalGenerator, InfiniteStepDoesNotHang)
{
    SignalGenerator kGenerator;
    // Rate 0 makes the step 2π/0, which is infinite; the first update must still return, and
    // return 0.
    kGenerator.Init(0.0f, 1.0f, SignalGenerator::WaveSine);
    EXPECT_EQ(kGenerator.Update(), 0.0f);
    // A step of 2π·1e30 per update is far beyond one turn; each sample must still come back and
    // lie in [−1, 1].
    kGenerator.Init(1.0f, 1e30f, SignalGenerator::WaveSine);
    for (int i = 0; i < 3; ++i)
    {
        const float fValue = kGenerator.Update();
        EXPECT_TRUE(fValue >= -1.0f && fValue <= 1.0f) << fValue;
    }
}

/*
 * Tests PerformanceCounter. Startup reads the counter frequency and stores 1/frequency as a float
 * factor. A counter started at construction holds a nonzero native count, End leaves the elapsed
 * count in its place, and GetTime is that count times the factor.
 */
#include <Int64.h>
#include <PerformanceCounter.h>

#include "platform/Thread.h"

#include <gtest/gtest.h>

using namespace korvo;

namespace
{
TEST(PerformanceCounter, StartupSetsFrequencyAndFactor)
{
    ASSERT_TRUE(PerformanceCounter::Startup());
    EXPECT_GT(PerformanceCounter::GetPerfCountFrequency(), 0);
    EXPECT_EQ(PerformanceCounter::GetPerfCountToTimeFactor(),
              static_cast<float>(1.0 / static_cast<double>(PerformanceCounter::GetPerfCountFrequency())));
}

TEST(PerformanceCounter, MeasuresTheTimeSinceStart)
{
    ASSERT_TRUE(PerformanceCounter::Startup());
    // Constructed with false, the counter records nothing, so its native time is 0.
    PerformanceCounter kIdle(false);
    EXPECT_EQ(kIdle.GetNativeTime(), 0);

    PerformanceCounter kCounter(true);
    EXPECT_GT(kCounter.GetNativeTime(), 0);
    platform::ThreadSleep(20);
    kCounter.End();
    // After a 20 ms sleep the time must be at least 0.019 s, a little under 20 ms, and below 5 s.
    EXPECT_GE(kCounter.GetTime(), 0.019f);
    EXPECT_LT(kCounter.GetTime(), 5.0f);
    EXPECT_EQ(kCounter.GetTime(),
              static_cast<float>(kCounter.GetNativeTime()) * PerformanceCounter::GetPerfCountToTimeFactor());

    // Start then End at once measures far less than the sleep did, so Start resets the starting
    // point.
    kCounter.Start();
    kCounter.End();
    EXPECT_LT(kCounter.GetTime(), 0.019f);
    EXPECT_GE(kCounter.GetNativeTime(), 0);
}

// Callers that opt in may spell the 64-bit count as the Windows compilers do and read the class's statics.
TEST(PerformanceCounter, CountsAsWindowsCallersSpellThem)
{
    ASSERT_TRUE(PerformanceCounter::Startup());
    // __int64 from Int64.h names the same 64-bit count, and the public statics hold the same
    // values as the getters.
    const __int64 iFrequency = PerformanceCounter::GetPerfCountFrequency();
    EXPECT_EQ(iFrequency, PerformanceCounter::ms_Frequency);
    EXPECT_EQ(PerformanceCounter::ms_PerfCountToTimeFactor, PerformanceCounter::GetPerfCountToTimeFactor());
    PerformanceCounter kCounter(true);
    kCounter.End();
    const __int64& iElapsed = kCounter.GetNativeTime();
    EXPECT_GE(iElapsed, 0);
}
} // namespace

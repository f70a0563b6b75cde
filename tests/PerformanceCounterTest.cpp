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
    PerformanceCounter kIdle(false);
    EXPECT_EQ(kIdle.GetNativeTime(), 0);

    PerformanceCounter kCounter(true);
    EXPECT_GT(kCounter.GetNativeTime(), 0);
    platform::Sleep(20);
    kCounter.End();
    EXPECT_GE(kCounter.GetTime(), 0.019f);
    EXPECT_LT(kCounter.GetTime(), 5.0f);
    EXPECT_EQ(kCounter.GetTime(),
              static_cast<float>(kCounter.GetNativeTime()) * PerformanceCounter::GetPerfCountToTimeFactor());

    kCounter.Start();
    kCounter.End();
    EXPECT_LT(kCounter.GetTime(), 0.019f);
    EXPECT_GE(kCounter.GetNativeTime(), 0);
}
} // namespace

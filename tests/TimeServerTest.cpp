/*
 * Tests TimeServer, a static clock holding game time with its delta and inverse delta, a real time
 * read from NiGetCurrentTimeInSec, the offset between real and game time, a time scale and a stop
 * flag. All of that state outlives a test, so the fixture puts it back to a known start before
 * each one. Each test then drives the clock only through its static setters and checks the derived
 * values, pinning down which calls realign the offset and which leave the deltas alone.
 */
#include <NiSystem.h>
#include <TimeServer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvo;

namespace
{
// Every test starts from a fresh clock: game time 0, scale 1, running.
class TimeServerTest : public ::testing::Test
{
protected:
    // SetStopTime(false) takes a fresh real-time reading and sets the offset to it; ResetTime
    // alone keeps the previous deltas, so SetGameTimeAndDelta zeroes them last.
    void SetUp() override
    {
        TimeServer::SetStopTime(false);
        TimeServer::ResetTime(0.0f, 1.0f);
        TimeServer::SetGameTimeAndDelta(0.0f, 0.0f);
    }
};

TEST_F(TimeServerTest, SetGameTimeDerivesDeltaInverseAndOffset)
{
    const struct
    {
        float fTime;
        float fDelta;
        float fInverse;
    } akSteps[] = {{0.5f, 0.5f, 2.0f}, {0.5f, 0.0f, 0.0f}, {0.25f, -0.25f, 0.0f}, {1.25f, 1.0f, 1.0f}};
    for (const auto& kStep : akSteps)
    {
        // The delta is measured from the previous game time: 0 to 0.5 gives 0.5 with inverse 2,
        // repeating 0.5 gives 0, and stepping back to 0.25 gives -0.25; a zero or negative delta
        // leaves the inverse at 0.
        TimeServer::SetGameTime(kStep.fTime);
        EXPECT_EQ(TimeServer::GetGameTime(), kStep.fTime);
        EXPECT_EQ(TimeServer::GetGameTimeDelta(), kStep.fDelta);
        EXPECT_EQ(TimeServer::GetInvGameTimeDelta(), kStep.fInverse);
        // Each call also realigns the offset so that real time minus offset equals the new game
        // time.
        EXPECT_EQ(TimeServer::GetOffset(), TimeServer::GetRealTime() - kStep.fTime);
    }
}

TEST_F(TimeServerTest, ANaNDeltaHasNoInverse)
{
    // A NaN delta, derived here and given directly below, must leave the inverse at 0 rather than
    // NaN.
    TimeServer::SetGameTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(TimeServer::GetInvGameTimeDelta(), 0.0f);
    TimeServer::SetGameTimeAndDelta(1.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(TimeServer::GetInvGameTimeDelta(), 0.0f);
}

TEST_F(TimeServerTest, SetGameTimeAndDeltaStoresTheGivenDelta)
{
    TimeServer::UpdateRealTime();
    TimeServer::SetGameTimeAndDelta(5.0f, 0.02f);
    EXPECT_EQ(TimeServer::GetGameTime(), 5.0f);
    EXPECT_EQ(TimeServer::GetGameTimeDelta(), 0.02f);
    // 50 is 1 / 0.02, which float division need not hit exactly, hence the approximate check.
    EXPECT_FLOAT_EQ(TimeServer::GetInvGameTimeDelta(), 50.0f);
    EXPECT_EQ(TimeServer::GetOffset(), TimeServer::GetRealTime() - 5.0f);
}

TEST_F(TimeServerTest, StoppedTimeHasNoDeltaButKeepsTheInverse)
{
    TimeServer::SetGameTimeAndDelta(1.0f, 0.25f);
    // Stopping hides the delta without losing it: the inverse 4 stays visible, and restarting
    // brings back the same 0.25.
    TimeServer::SetStopTime(true);
    EXPECT_TRUE(TimeServer::GetStopTime());
    EXPECT_EQ(TimeServer::GetGameTimeDelta(), 0.0f);
    EXPECT_EQ(TimeServer::GetInvGameTimeDelta(), 4.0f);
    TimeServer::SetStopTime(false);
    EXPECT_EQ(TimeServer::GetGameTimeDelta(), 0.25f);
}

TEST_F(TimeServerTest, RestartingTheClockSetsOffsetRealAndLastRealTime)
{
    // Bracketing the restart with clock readings shows it takes a fresh real-time reading between
    // them.
    const float fBefore = NiGetCurrentTimeInSec();
    TimeServer::SetStopTime(false);
    const float fAfter = NiGetCurrentTimeInSec();
    EXPECT_GE(TimeServer::GetRealTime(), fBefore);
    EXPECT_LE(TimeServer::GetRealTime(), fAfter);
    EXPECT_EQ(TimeServer::GetOffset(), TimeServer::GetRealTime());
    // The last real time is the one the next update hands back.
    const float fRealTime = TimeServer::GetRealTime();
    EXPECT_EQ(TimeServer::UpdateRealTime(), fRealTime);

    // With game time still 0 from SetUp, realigning the offset yields real time itself.
    TimeServer::AdjustTimeOffset();
    EXPECT_EQ(TimeServer::GetOffset(), TimeServer::GetRealTime());
}

TEST_F(TimeServerTest, ResetTimeKeepsTheDeltas)
{
    TimeServer::SetGameTimeAndDelta(3.0f, 0.5f);
    TimeServer::UpdateRealTime();
    const float fRealDelta = TimeServer::GetRealTimeDelta();
    // ResetTime replaces game time and scale and realigns the offset, but the game delta 0.5 and
    // the real delta measured before stay as they were.
    TimeServer::ResetTime(10.0f, 0.5f);
    EXPECT_EQ(TimeServer::GetGameTime(), 10.0f);
    EXPECT_EQ(TimeServer::GetTimeScale(), 0.5f);
    EXPECT_EQ(TimeServer::GetGameTimeDelta(), 0.5f);
    EXPECT_EQ(TimeServer::GetInvGameTimeDelta(), 2.0f);
    EXPECT_EQ(TimeServer::GetRealTimeDelta(), fRealDelta);
    EXPECT_EQ(TimeServer::GetOffset(), TimeServer::GetRealTime());
}

TEST_F(TimeServerTest, UpdateRealTimeReturnsThePreviousReading)
{
    // The first call hands back the reading SetUp left, which cannot be later than the one it now
    // takes.
    const float fFirstReturn = TimeServer::UpdateRealTime();
    const float fFirstReading = TimeServer::GetRealTime();
    EXPECT_LE(fFirstReturn, fFirstReading);
    const float fSecondReturn = TimeServer::UpdateRealTime();
    EXPECT_EQ(fSecondReturn, fFirstReading);
    // The real delta is the gap between the two latest readings.
    EXPECT_EQ(TimeServer::GetRealTimeDelta(), TimeServer::GetRealTime() - fFirstReading);
}

TEST_F(TimeServerTest, TimeScaleIsOnlyStored)
{
    TimeServer::SetTimeScale(2.0f);
    // Scale 2 does not stretch the delta: moving game time from 0 to 1 still gives delta 1.
    TimeServer::SetGameTime(1.0f);
    EXPECT_EQ(TimeServer::GetTimeScale(), 2.0f);
    EXPECT_EQ(TimeServer::GetGameTimeDelta(), 1.0f);
}
} // namespace

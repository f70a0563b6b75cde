#include "support/AllocationSweep.h"

#include <CallWatchdog.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace korvo;
using namespace korvo::test;

namespace
{
using Clock = std::chrono::steady_clock;

std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct AlarmRecord
{
    std::atomic<int> iAlarms{0};
    // Alarms that came before the call had run one period.
    std::atomic<int> iEarlyAlarms{0};
    // The thread the alarm found running: the calling one on POSIX, the watchdog's own on Windows, where
    // the calling thread stands suspended meanwhile.
    std::atomic<bool> bCallRunning{false};
    std::atomic<std::int64_t> iCallStart{0};
    std::int64_t iPeriod = 0;
};

void RecordAlarm(void* pvRecord)
{
    AlarmRecord* pkRecord = static_cast<AlarmRecord*>(pvRecord);
    if (!pkRecord->bCallRunning.load(std::memory_order_relaxed))
        return;
    pkRecord->iAlarms.fetch_add(1, std::memory_order_relaxed);
    if (Now() - pkRecord->iCallStart.load(std::memory_order_relaxed) < pkRecord->iPeriod)
        pkRecord->iEarlyAlarms.fetch_add(1, std::memory_order_relaxed);
}

// Sleeps in small steps: a thread inside a system call takes an interruption under every tool.
void RunFor(std::chrono::milliseconds kTime)
{
    const Clock::time_point kEnd = Clock::now() + kTime;
    while (Clock::now() < kEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class CallWatchdogTest : public ::testing::Test
{
protected:
    void SetUp() override { m_kRecord.iPeriod = m_kWatchdog.GetPeriod() * 1000000LL; }
    void BeginCall()
    {
        m_kRecord.iCallStart = Now();
        m_kRecord.bCallRunning = true;
        m_kWatchdog.BeginCall(CallWatchdog::CurrentThread());
    }
    void EndCall()
    {
        m_kWatchdog.EndCall();
        m_kRecord.bCallRunning = false;
    }

    AlarmRecord m_kRecord;
    CallWatchdog m_kWatchdog{RecordAlarm, &m_kRecord};
};

TEST_F(CallWatchdogTest, ALongCallIsInterruptedOnce)
{
    ASSERT_TRUE(m_kWatchdog.IsWatching());
    BeginCall();
    const Clock::time_point kGiveUp = Clock::now() + std::chrono::seconds(10);
    while (m_kRecord.iAlarms.load() == 0 && Clock::now() < kGiveUp)
        RunFor(std::chrono::milliseconds(1));
    // Running on for many more periods raises no second alarm for the same call.
    RunFor(std::chrono::milliseconds(20 * m_kWatchdog.GetPeriod()));
    EndCall();
    EXPECT_EQ(m_kRecord.iAlarms.load(), 1);
    EXPECT_EQ(m_kWatchdog.GetAlarmCount(), 1u);

    // The next long call gets its own.
    BeginCall();
    const Clock::time_point kGiveUpAgain = Clock::now() + std::chrono::seconds(10);
    while (m_kRecord.iAlarms.load() == 1 && Clock::now() < kGiveUpAgain)
        RunFor(std::chrono::milliseconds(1));
    EndCall();
    EXPECT_EQ(m_kRecord.iAlarms.load(), 2);
}

// A call is alarmed only once it has run a whole period (short calls preempted for longer under load may
// be). The time in calls grows while calls run, and only then.
TEST_F(CallWatchdogTest, ShortCallsRaiseNoEarlyAlarmAndTheirTimeIsCounted)
{
    ASSERT_TRUE(m_kWatchdog.IsWatching());
    const Clock::time_point kEnd = Clock::now() + std::chrono::milliseconds(100);
    while (Clock::now() < kEnd)
    {
        BeginCall();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        EndCall();
    }
    EXPECT_EQ(m_kRecord.iEarlyAlarms.load(), 0);
    // A look that saw the last call may still be adding its time.
    RunFor(std::chrono::milliseconds(2 * m_kWatchdog.GetPeriod()));
    const std::int64_t iTimeInCalls = m_kWatchdog.GetTimeInCalls();
    EXPECT_GT(iTimeInCalls, 0);
    RunFor(std::chrono::milliseconds(10 * m_kWatchdog.GetPeriod()));
    EXPECT_EQ(m_kWatchdog.GetTimeInCalls(), iTimeInCalls);
}

void NoAlarm(void*) {}

// Without memory for its thread the watchdog leaves calls unwatched, and says so.
const SweepTable s_kWatchdogSweep{SweepCall("CallWatchdog made, called, stopped",
                                            [](const SweepContext&)
                                            {
                                                CallWatchdog kWatchdog(NoAlarm, nullptr);
                                                kWatchdog.BeginCall(CallWatchdog::CurrentThread());
                                                kWatchdog.EndCall();
                                                return kWatchdog.IsWatching();
                                            })};

TEST(CallWatchdog, StopsWithoutACallEverMade)
{
    AlarmRecord kRecord;
    CallWatchdog kWatchdog(RecordAlarm, &kRecord, 1);
    EXPECT_TRUE(kWatchdog.IsWatching());
    EXPECT_EQ(kWatchdog.GetPeriod(), 1u);
}
} // namespace

#pragma once

#include "ZiVuriExport.h"

#include <atomic>
#include <cstdint>

namespace korvo
{
// Watches calls into code that may run away, such as a script caught in an endless loop. The calling side
// announces each call with BeginCall and EndCall, a few plain stores. A watchdog thread looks every period;
// when it finds the same call still running a whole period after it first saw it, it interrupts the
// calling thread once and runs the alarm there, wherever that thread is: on POSIX inside a signal handler
// on that thread, on Windows on the watchdog thread while the calling thread is suspended. The alarm may
// therefore only read and write plain memory (lock-free atomics), and must check that what it is meant
// for is still there: it may arrive just after the call has ended. On POSIX the interruption is a signal
// (SIGRTMIN + 5): a system call it breaks into that is not restarted (a sleep, poll, select) returns EINTR
// on the calling thread.
//
// The watchdog also measures the time spent in calls, by sampling: at each look that finds a call running,
// the time since the look before counts. Calls are then timed at no cost to them; a single short call may
// count nothing or a whole period, the sum over many calls comes out right.
//
// One call at a time: the calling side serialises its calls and announces only the outermost.
class ZIVURI_API CallWatchdog
{
public:
    using Alarm = void (*)(void* pvArgument);

    static const std::uint32_t DEFAULT_PERIOD_MILLISECONDS = 2;

    CallWatchdog(Alarm pfnAlarm, void* pvArgument,
                 std::uint32_t uiPeriodMilliseconds = DEFAULT_PERIOD_MILLISECONDS);
    // Stops the watchdog thread; no call may be running.
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // False when the watchdog thread could not be started: calls then go unwatched and untimed.
    bool IsWatching() const { return m_pvThread != nullptr; }
    std::uint32_t GetPeriod() const { return m_uiPeriod; }

    // The id that BeginCall wants of the calling thread (callers keep it, a thread_local, to save the
    // lookup).
    static std::uint32_t CurrentThread();

    void BeginCall(std::uint32_t uiCallingThreadId)
    {
        if (++m_uiLastCall == 0)
            m_uiLastCall = 1;
        m_uiRunning.store(static_cast<std::uint64_t>(m_uiLastCall) << 32 | uiCallingThreadId,
                          std::memory_order_release);
        if (m_bAsleep.load(std::memory_order_relaxed))
            Wake();
    }
    void EndCall() { m_uiRunning.store(0, std::memory_order_release); }

    // Nanoseconds; see the class comment for how they are counted.
    std::int64_t GetTimeInCalls() const { return m_iTimeInCalls.load(std::memory_order_relaxed); }
    // How many alarms have been raised, for tests and statistics.
    std::uint32_t GetAlarmCount() const { return m_uiAlarms.load(std::memory_order_relaxed); }

private:
    static std::uint32_t WatchProcedure(void* pvWatchdog);
    static void RunAlarm(void* pvWatchdog);
    void Watch();
    void Sleep();
    void Wake();

    Alarm m_pfnAlarm;
    void* m_pvArgument;
    std::uint32_t m_uiPeriod;
    void* m_pvThread = nullptr;
    void* m_pvWake = nullptr;
    // Written by the calling side only.
    std::uint32_t m_uiLastCall = 0;
    // The running call's number (high half) and the thread that makes it (low half); 0 between calls.
    std::atomic<std::uint64_t> m_uiRunning{0};
    std::atomic<bool> m_bAsleep{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<std::int64_t> m_iTimeInCalls{0};
    std::atomic<std::uint32_t> m_uiAlarms{0};
};
} // namespace korvo

#include "CallWatchdog.h"

#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/ThreadInterrupt.h"

#include <chrono>

namespace korvo
{
namespace
{
// After this many looks without a running call the watchdog sleeps until the next call wakes it.
constexpr std::uint32_t IDLE_LOOKS = 50;
// A sleeping watchdog still looks this often: a wake-up lost to a race costs at most this much.
constexpr std::uint32_t ASLEEP_LOOK_MILLISECONDS = 100;
// A thread that does not take the interruption in this time (it blocks the signal) is left alone.
constexpr std::uint32_t INTERRUPT_MILLISECONDS = 100;
constexpr std::int64_t NANOSECONDS_PER_MILLISECOND = 1000000;

std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

const std::uint32_t CallWatchdog::DEFAULT_PERIOD_MILLISECONDS;

CallWatchdog::CallWatchdog(Alarm pfnAlarm, void* pvArgument, std::uint32_t uiPeriodMilliseconds)
    : m_pfnAlarm(pfnAlarm), m_pvArgument(pvArgument),
      m_uiPeriod(uiPeriodMilliseconds ? uiPeriodMilliseconds : 1)
{
    m_pvWake = platform::EventCreate(false, false);
    if (m_pvWake)
        m_pvThread = platform::ThreadCreate(WatchProcedure, this, false, nullptr);
}

CallWatchdog::~CallWatchdog()
{
    if (m_pvThread)
    {
        m_bStop.store(true, std::memory_order_release);
        platform::EventSet(m_pvWake);
        platform::ThreadWait(static_cast<platform::ThreadHandle>(m_pvThread), platform::WAIT_FOREVER);
        platform::ThreadClose(static_cast<platform::ThreadHandle>(m_pvThread));
    }
    if (m_pvWake)
        platform::EventClose(m_pvWake);
}

std::uint32_t CallWatchdog::CurrentThread()
{
    return platform::ThreadCurrentId();
}

void CallWatchdog::Wake()
{
    platform::EventSet(m_pvWake);
}

std::uint32_t CallWatchdog::WatchProcedure(void* pvWatchdog)
{
    static_cast<CallWatchdog*>(pvWatchdog)->Watch();
    return 0;
}

void CallWatchdog::RunAlarm(void* pvWatchdog)
{
    CallWatchdog* pkWatchdog = static_cast<CallWatchdog*>(pvWatchdog);
    pkWatchdog->m_pfnAlarm(pkWatchdog->m_pvArgument);
}

void CallWatchdog::Watch()
{
    const std::int64_t iPeriod = static_cast<std::int64_t>(m_uiPeriod) * NANOSECONDS_PER_MILLISECOND;
    std::int64_t iLastLook = Now();
    std::uint32_t uiIdleLooks = 0;
    std::uint64_t uiSeenCall = 0;
    std::int64_t iSeenSince = 0;
    std::uint64_t uiAlarmedCall = 0;
    while (!m_bStop.load(std::memory_order_acquire))
    {
        if (uiIdleLooks >= IDLE_LOOKS)
        {
            Sleep();
            iLastLook = Now();
            uiIdleLooks = 0;
            continue;
        }
        platform::EventWait(m_pvWake, m_uiPeriod);
        const std::int64_t iNow = Now();
        const std::int64_t iSinceLastLook = iNow - iLastLook;
        iLastLook = iNow;

        const std::uint64_t uiRunning = m_uiRunning.load(std::memory_order_acquire);
        if (uiRunning == 0)
        {
            ++uiIdleLooks;
            continue;
        }
        uiIdleLooks = 0;
        m_iTimeInCalls.store(m_iTimeInCalls.load(std::memory_order_relaxed) + iSinceLastLook,
                             std::memory_order_relaxed);
        // The call's number tells calls apart, also consecutive ones of the same thread.
        const std::uint64_t uiCall = uiRunning >> 32;
        if (uiCall != uiSeenCall)
        {
            uiSeenCall = uiCall;
            iSeenSince = iNow;
        }
        else if (uiCall != uiAlarmedCall && iNow - iSeenSince >= iPeriod)
        {
            uiAlarmedCall = uiCall;
            m_uiAlarms.fetch_add(1, std::memory_order_relaxed);
            platform::ThreadInterrupt(static_cast<std::uint32_t>(uiRunning), RunAlarm, this,
                                      INTERRUPT_MILLISECONDS);
        }
    }
}

// Until a call wakes it; no time is counted meanwhile.
void CallWatchdog::Sleep()
{
    m_bAsleep.store(true, std::memory_order_seq_cst);
    while (!m_bStop.load(std::memory_order_acquire) && m_uiRunning.load(std::memory_order_seq_cst) == 0)
    {
        if (platform::EventWait(m_pvWake, ASLEEP_LOOK_MILLISECONDS) == platform::WAIT_RESULT_SIGNALLED)
            break;
    }
    m_bAsleep.store(false, std::memory_order_relaxed);
}
} // namespace korvo

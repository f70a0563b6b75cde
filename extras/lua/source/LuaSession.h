#pragma once

#include "LuaScriptSystem.h"

#include <CallWatchdog.h>

#include <lua.hpp>

#include <chrono>

namespace korvo
{
// Holds the system's lock for a piece of work on the Lua state; the outermost one starts a new
// instruction budget. The host's own steps run without the memory limit, which ProtectedCall puts in
// force for the scripts (a failed allocation outside a protected call would end the process).
class LuaScriptSystem::Session
{
public:
    // Inline: every call takes one.
    explicit Session(LuaScriptSystem& kSystem) : m_kSystem(kSystem)
    {
        m_kSystem.m_MapLock.Enter();
        m_bLimitWasActive = m_kSystem.m_bLimitActive;
        m_kSystem.m_bLimitActive = false;
        if (m_kSystem.m_uiDepth++ == 0)
        {
            m_kSystem.m_uiInstructions = 0;
            if (m_kSystem.m_bBudgetExceeded || m_kSystem.m_bCounting.load(std::memory_order_relaxed))
                m_kSystem.ResetHooks();
        }
    }
    ~Session()
    {
        m_kSystem.m_bLimitActive = m_bLimitWasActive;
        --m_kSystem.m_uiDepth;
        m_kSystem.m_MapLock.Leave();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    LuaScriptSystem& m_kSystem;
    bool m_bLimitWasActive;
};
// Inline as well: on the way of every call.
inline std::uint32_t LuaScriptSystem::CallingThreadId()
{
    // Asked once per thread: the watchdog wants it with every call.
    static thread_local std::uint32_t t_uiThreadId = 0;
    if (t_uiThreadId == 0)
        t_uiThreadId = CallWatchdog::CurrentThread();
    return t_uiThreadId;
}

inline int LuaScriptSystem::RunScript(lua_State* pkThread, int iArguments, int iResults, Run eRun)
{
    // The watchdog's interruption reads m_pkRunning: it is set before the call is announced and cleared
    // after it has ended, and a thread taken up inside a counted call is counted too.
    lua_State* pkOuter = m_pkRunning.load(std::memory_order_relaxed);
    m_pkRunning.store(pkThread, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const bool bOutermost = pkOuter == nullptr;
    if (!bOutermost)
        JoinCount(pkThread);
    else if (m_bWatched)
        m_pkWatchdog->BeginCall(CallingThreadId());
    const bool bExecution = eRun == Run::Call || eRun == Run::PreparedCall;
    // Without a watchdog the system's clock times each call.
    const bool bClockTimed = bOutermost && bExecution && m_bExecutionTiming && !m_bWatched;
    const std::chrono::steady_clock::time_point kStart =
        bClockTimed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();

    const bool bWasActive = m_bLimitActive;
    m_bLimitActive = eRun == Run::Chunk || eRun == Run::PreparedCall;
    const int iStatus = lua_pcall(pkThread, iArguments, iResults, 0);
    m_bLimitActive = bWasActive;

    if (bOutermost && m_bWatched)
    {
        m_pkWatchdog->EndCall();
        TakeTimeInCalls(bExecution);
    }
    else if (bClockTimed)
    {
        ReportExecution(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - kStart)
                .count());
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    m_pkRunning.store(pkOuter, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!bOutermost)
        JoinCount(pkOuter);
    return iStatus;
}

// The watchdog's time in calls since the last call ended goes to the statistics when it was a script's
// call (loads and the host's own steps are not execution).
inline void LuaScriptSystem::TakeTimeInCalls(bool bExecution)
{
    const std::int64_t iTimeInCalls = m_pkWatchdog->GetTimeInCalls();
    if (iTimeInCalls == m_iTimeTaken)
        return;
    if (bExecution && m_bExecutionTiming)
        ReportExecution(iTimeInCalls - m_iTimeTaken);
    m_iTimeTaken = iTimeInCalls;
}
} // namespace korvo

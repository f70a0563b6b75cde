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
inline std::int64_t LuaScriptSystem::ReadClock() const
{
    if (m_bWatchdogClock)
        return m_pkWatchdog->GetClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline int LuaScriptSystem::RunScript(lua_State* pkThread, int iArguments, int iResults, Run eRun)
{
    // The watchdog's interruption reads m_pkRunning: it is set before the call is announced and cleared
    // after it has ended, and a thread taken up inside a counted call is counted too.
    lua_State* pkOuter = m_pkRunning.load(std::memory_order_relaxed);
    m_pkRunning.store(pkThread, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const bool bOutermost = pkOuter == nullptr;
    const bool bTimed = bOutermost && (eRun == Run::Call || eRun == Run::PreparedCall) && m_bExecutionTiming;
    if (!bOutermost)
        JoinCount(pkThread);
    if (bOutermost && m_pkWatchdog)
        m_pkWatchdog->BeginCall(CallingThreadId());
    const std::int64_t iStart = bTimed ? ReadClock() : 0;

    const bool bWasActive = m_bLimitActive;
    m_bLimitActive = eRun == Run::Chunk || eRun == Run::PreparedCall;
    const int iStatus = lua_pcall(pkThread, iArguments, iResults, 0);
    m_bLimitActive = bWasActive;

    if (bTimed)
    {
        const std::int64_t iTime = ReadClock() - iStart;
        if (iTime != 0)
            ReportExecution(iTime);
    }
    if (bOutermost && m_pkWatchdog)
        m_pkWatchdog->EndCall();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    m_pkRunning.store(pkOuter, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!bOutermost)
        JoinCount(pkOuter);
    return iStatus;
}
} // namespace korvo

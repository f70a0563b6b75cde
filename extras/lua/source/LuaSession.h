#pragma once

#include "LuaScriptSystem.h"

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
        m_kSystem.LockScriptMap();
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
        m_kSystem.UnlockScriptMap();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    LuaScriptSystem& m_kSystem;
    bool m_bLimitWasActive;
};
} // namespace korvo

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
    explicit Session(LuaScriptSystem& kSystem);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    LuaScriptSystem& m_kSystem;
    bool m_bLimitWasActive;
};
} // namespace korvo

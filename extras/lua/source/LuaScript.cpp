#include "LuaScript.h"

#include "LuaScriptSystem.h"
#include "LuaSession.h"

#include <Logger.h>
#include <MemoryStream.h>
#include <PackFileManager.h>

#include <lua.hpp>

#include <chrono>
#include <cstdio>

namespace korvo
{
namespace
{
std::int64_t NanosecondsSince(std::chrono::steady_clock::time_point kStart)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - kStart)
        .count();
}

const char* TextOf(const TString<char>& kText)
{
    return kText.IsNull() ? "(null)" : kText.GetString();
}
} // namespace

LuaScript::LuaScript(LuaScriptSystem* pkSystem, const char* pcName, const char* pcOriginalName,
                     const char* pcFileName)
    : IScript(pcName, pcOriginalName), m_pkSystem(pkSystem), m_FileName(pcFileName), m_iEnvironment(LUA_NOREF)
{
    LuaScriptSystem::Session kSession(*m_pkSystem);
    m_pkSystem->AddScript(this);
}

LuaScript::~LuaScript()
{
    // Out of the map first: no other thread may reach the script once its own members go.
    IScriptSystem::RemoveScriptFromMap(this);
    if (m_pkSystem)
    {
        LuaScriptSystem::Session kSession(*m_pkSystem);
        m_pkSystem->ReleaseEnvironment(m_iEnvironment);
        m_pkSystem->RemoveScript(this);
    }
}

void LuaScript::Detach()
{
    m_pkSystem->ReleaseEnvironment(m_iEnvironment);
    m_iEnvironment = LUA_NOREF;
    m_pkSystem->RemoveScript(this);
    m_pkSystem = nullptr;
}

bool LuaScript::IsLoaded() const
{
    return m_iEnvironment != LUA_NOREF;
}

bool LuaScript::Reload()
{
    if (!m_pkSystem)
        return false;
    LuaScriptSystem::Session kSession(*m_pkSystem);
    return Load();
}

bool LuaScript::Load()
{
    const auto kStart = std::chrono::steady_clock::now();
    NiPointer<MemoryStream> spSource = PackFileManager::LoadFileToMemory(m_FileName);
    if (!spSource)
    {
        Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScript %s: cannot read %s\n", TextOf(GetName()),
                         TextOf(m_FileName));
        return false;
    }
    int iEnvironment = LUA_NOREF;
    const bool bLoaded =
        m_pkSystem->LoadSource(this, spSource->GetBuffer(), spSource->GetSize() - 1, iEnvironment);
    if (bLoaded)
    {
        m_pkSystem->ReleaseEnvironment(m_iEnvironment);
        m_iEnvironment = iEnvironment;
    }
    m_pkSystem->ReportLoading(NanosecondsSince(kStart));
    if (bLoaded && IScriptSystem::GetVerboseLogging())
        Logger::Log(Logger::SCRIPT_LOG_ID, IScriptSystem::GetVerboseLogLevel(),
                    "LuaScript %s loaded from %s\n", TextOf(GetName()), TextOf(m_FileName));
    return bLoaded;
}

bool LuaScript::CallFunction(const char* pcFunction, const char* pcFormat, ...)
{
    va_list kArguments;
    va_start(kArguments, pcFormat);
    const bool bCalled = CallFunctionV(pcFunction, pcFormat, kArguments);
    va_end(kArguments);
    return bCalled;
}

bool LuaScript::LogCallError(const char* pcFunction, const char* pcMessage)
{
    Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScript %s, function %s: %s\n", TextOf(GetName()),
                     pcFunction ? pcFunction : "(null)", pcMessage);
    return false;
}

// What CallFunctionV hands to RunCall, inside the protected call: everything that may need memory (the
// function's name, text arguments, a larger stack) happens there, where running out is an error that
// comes back as the call's result instead of ending the program.
struct LuaScript::CallRequest
{
    LuaScript* pkScript;
    const char* pcFunction;
    const char* pcFormat;
    va_list kArguments;
    const char* pcProblem; // set when the function is not called
    char acUnknownFormat[17];
};

int LuaScript::RunCall(lua_State* pkState)
{
    CallRequest* pkRequest = static_cast<CallRequest*>(lua_touserdata(pkState, 1));
    LuaScript* pkScript = pkRequest->pkScript;
    lua_rawgeti(pkState, LUA_REGISTRYINDEX, pkScript->m_iEnvironment);
    lua_getfield(pkState, -1, pkRequest->pcFunction);
    if (!lua_isfunction(pkState, -1))
    {
        pkRequest->pcProblem = "no such function";
        return 0;
    }
    int iCount = 0;
    for (const char* pc = pkRequest->pcFormat ? pkRequest->pcFormat : ""; *pc; ++pc, ++iCount)
    {
        // Lua guarantees room for a few values; beyond them the stack must grow.
        if (iCount >= LUA_MINSTACK - 4 && !lua_checkstack(pkState, 1))
        {
            pkRequest->pcProblem = "too many arguments";
            return 0;
        }
        switch (*pc)
        {
        case 'i':
            lua_pushinteger(pkState, va_arg(pkRequest->kArguments, int));
            break;
        case 'f':
            lua_pushnumber(pkState, va_arg(pkRequest->kArguments, double));
            break;
        case 'b':
            lua_pushboolean(pkState, va_arg(pkRequest->kArguments, int));
            break;
        case 's':
        {
            const char* pcText = va_arg(pkRequest->kArguments, const char*);
            if (pcText)
                lua_pushstring(pkState, pcText);
            else
                lua_pushnil(pkState);
            break;
        }
        default:
            std::snprintf(pkRequest->acUnknownFormat, sizeof(pkRequest->acUnknownFormat), "unknown format %c",
                          *pc);
            pkRequest->pcProblem = pkRequest->acUnknownFormat;
            return 0;
        }
    }
    if (IScriptSystem::GetVerboseLogging())
        Logger::Log(Logger::SCRIPT_LOG_ID, IScriptSystem::GetVerboseLogLevel(), "LuaScript %s: calling %s\n",
                    TextOf(pkScript->GetName()), pkRequest->pcFunction);
    // The memory limit holds from here: the script runs.
    pkScript->m_pkSystem->m_bLimitActive = true;
    lua_call(pkState, iCount, 0);
    return 0;
}

bool LuaScript::CallFunctionV(const char* pcFunction, const char* pcFormat, va_list kArguments)
{
    if (!m_pkSystem)
        return LogCallError(pcFunction, "the script system is gone");
    if (!pcFunction)
        return LogCallError(pcFunction, "no function name");
    LuaScriptSystem::Session kSession(*m_pkSystem);
    if (m_iEnvironment == LUA_NOREF && !Load())
        return false;
    lua_State* pkState = m_pkSystem->m_pkState;
    const int iTop = lua_gettop(pkState);
    CallRequest kRequest{this, pcFunction, pcFormat, {}, nullptr, {}};
    va_copy(kRequest.kArguments, kArguments);
    lua_pushcfunction(pkState, RunCall);
    lua_pushlightuserdata(pkState, &kRequest);
    const bool bWasActive = m_pkSystem->m_bLimitActive;
    int iStatus;
    if (m_pkSystem->m_bExecutionTiming)
    {
        const auto kStart = std::chrono::steady_clock::now();
        iStatus = lua_pcall(pkState, 1, 0, 0);
        m_pkSystem->ReportExecution(NanosecondsSince(kStart));
    }
    else
    {
        iStatus = lua_pcall(pkState, 1, 0, 0);
    }
    m_pkSystem->m_bLimitActive = bWasActive;
    va_end(kRequest.kArguments);
    if (iStatus != LUA_OK)
        LogCallError(pcFunction, m_pkSystem->ErrorText(-1));
    else if (kRequest.pcProblem)
        LogCallError(pcFunction, kRequest.pcProblem);
    lua_settop(pkState, iTop);
    return iStatus == LUA_OK && !kRequest.pcProblem;
}
} // namespace korvo

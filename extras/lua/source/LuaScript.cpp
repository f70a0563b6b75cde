#include "LuaScript.h"

#include "LuaScriptSystem.h"
#include "LuaSession.h"

#include <Logger.h>
#include <MemoryStream.h>
#include <PackFileManager.h>

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace korvo
{
namespace
{
// The bottom of a script's own Lua thread: its environment, then the names of the functions called last
// (interned strings, so that looking a function up allocates nothing).
constexpr int ENVIRONMENT_SLOT = 1;
constexpr int FIRST_NAME_SLOT = 2;
// Numbers pushed without a protected call: within the room reserved on the thread.
constexpr int DIRECT_ARGUMENTS = 8;
constexpr int EXTRA_ROOM = 4;

std::int64_t NanosecondsSince(std::chrono::steady_clock::time_point kStart)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - kStart)
        .count();
}

// Function names are short: a plain loop beats a call of strcmp.
bool IsSameName(const char* pcCached, const char* pcName)
{
    while (*pcCached && *pcCached == *pcName)
    {
        ++pcCached;
        ++pcName;
    }
    return *pcCached == *pcName;
}

const char* TextOf(const TString<char>& kText)
{
    return kText.IsNull() ? "(null)" : kText.GetString();
}
} // namespace

LuaScript::LuaScript(LuaScriptSystem* pkSystem, const char* pcName, const char* pcOriginalName,
                     const char* pcFileName)
    : IScript(pcName, pcOriginalName), m_pkSystem(pkSystem), m_FileName(pcFileName),
      m_iEnvironment(LUA_NOREF), m_iThread(LUA_NOREF)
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
        ReleaseThread();
        m_pkSystem->ReleaseEnvironment(m_iEnvironment);
        m_pkSystem->RemoveScript(this);
    }
}

void LuaScript::Detach()
{
    ReleaseThread();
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
        m_bThreadEnvironmentStale = true;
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

bool LuaScript::CallFunctionV(const char* pcFunction, const char* pcFormat, va_list kArguments)
{
    if (!m_pkSystem)
        return LogCallError(pcFunction, "the script system is gone");
    if (!pcFunction)
        return LogCallError(pcFunction, "no function name");
    LuaScriptSystem::Session kSession(*m_pkSystem);
    if (m_iEnvironment == LUA_NOREF && !Load())
        return false;
    // The way of a call made again and again: the thread ready and the name cached since the last call.
    if (IsThreadReady())
    {
        if (const int iNameSlot = FindCachedName(pcFunction))
            return DirectCall(iNameSlot, pcFunction, pcFormat, kArguments);
    }
    if (const int iNameSlot = PrepareDirectCall(pcFunction, pcFormat))
        return DirectCall(iNameSlot, pcFunction, pcFormat, kArguments);
    return ProtectedCall(pcFunction, pcFormat, kArguments);
}

bool LuaScript::LogCallError(const char* pcFunction, const char* pcMessage)
{
    Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScript %s, function %s: %s\n", TextOf(GetName()),
                     pcFunction ? pcFunction : "(null)", pcMessage);
    return false;
}

void LuaScript::LogCalling(const char* pcFunction) const
{
    if (IScriptSystem::GetVerboseLogging())
        Logger::Log(Logger::SCRIPT_LOG_ID, IScriptSystem::GetVerboseLogLevel(), "LuaScript %s: calling %s\n",
                    TextOf(GetName()), pcFunction);
}

// A call from inside a call of this script (through the host) finds the thread's stack in use. No script
// can reach the thread (coroutine.running answers with the main thread), so nothing else changes its stack.
bool LuaScript::IsThreadReady() const
{
    return !m_bThreadBusy && m_pkThread && !m_bThreadEnvironmentStale;
}

// The direct way: a call made again and again (an update every frame) looks its function up on the
// script's own thread, by a name interned before, and pushes plain numbers; none of that can fail, so no
// protected step is needed before the call itself. Anything else takes the protected way.
int LuaScript::PrepareDirectCall(const char* pcFunction, const char* pcFormat)
{
    // A text argument would need memory: such calls take the protected way from the start.
    for (const char* pc = pcFormat ? pcFormat : ""; *pc; ++pc)
    {
        if (*pc == 's')
            return 0;
    }
    if (m_bThreadBusy || !PrepareThread())
        return 0;
    const int iSlot = FindCachedName(pcFunction);
    return iSlot ? iSlot : CacheName(pcFunction);
}

bool LuaScript::DirectCall(int iNameSlot, const char* pcFunction, const char* pcFormat, va_list kArguments)
{
    lua_State* pkThread = m_pkThread;
    const int iBase = FIRST_NAME_SLOT + CACHED_NAMES - 1;
    lua_pushvalue(pkThread, iNameSlot);
    // The environment's only metatable field leads to the library table, so no script code runs here.
    if (lua_gettable(pkThread, ENVIRONMENT_SLOT) != LUA_TFUNCTION)
    {
        lua_settop(pkThread, iBase);
        return LogCallError(pcFunction, "no such function");
    }
    const int iCount = PushDirectArguments(pcFormat, kArguments);
    if (iCount < 0)
    {
        // Nothing has been allocated: the protected way starts again from the first argument.
        lua_settop(pkThread, iBase);
        return ProtectedCall(pcFunction, pcFormat, kArguments);
    }
    LogCalling(pcFunction);
    m_bThreadBusy = true;
    const int iStatus = m_pkSystem->RunScript(pkThread, iCount, 0, LuaScriptSystem::Run::PreparedCall);
    m_bThreadBusy = false;
    if (iStatus == LUA_OK)
        return true;
    LogCallError(pcFunction, LuaScriptSystem::ErrorText(pkThread, -1));
    lua_settop(pkThread, iBase);
    return false;
}

// Numbers only, within the room reserved on the thread: how many were pushed, -1 for anything else (text
// needs memory, an unknown format is the protected way's error). The caller's arguments stay unread.
int LuaScript::PushDirectArguments(const char* pcFormat, va_list kArguments)
{
    va_list kNext;
    va_copy(kNext, kArguments);
    int iCount = 0;
    for (const char* pc = pcFormat ? pcFormat : ""; *pc && iCount >= 0; ++pc, ++iCount)
    {
        if (iCount == DIRECT_ARGUMENTS)
            iCount = -2;
        else if (*pc == 'i')
            lua_pushinteger(m_pkThread, va_arg(kNext, int));
        else if (*pc == 'f')
            lua_pushnumber(m_pkThread, va_arg(kNext, double));
        else if (*pc == 'b')
            lua_pushboolean(m_pkThread, va_arg(kNext, int));
        else
            iCount = -2;
    }
    va_end(kNext);
    return iCount;
}

namespace
{
struct ThreadRequest
{
    int iRoom;
    lua_State* pkThread;
    int iReference;
};

int CreateThread(lua_State* pkState)
{
    ThreadRequest* pkRequest = static_cast<ThreadRequest*>(lua_touserdata(pkState, 1));
    lua_State* pkThread = lua_newthread(pkState);
    if (!lua_checkstack(pkThread, pkRequest->iRoom))
        return luaL_error(pkState, "not enough memory");
    pkRequest->iReference = luaL_ref(pkState, LUA_REGISTRYINDEX);
    pkRequest->pkThread = pkThread;
    return 0;
}

int InternName(lua_State* pkState)
{
    lua_pushstring(pkState, static_cast<const char*>(lua_touserdata(pkState, 1)));
    return 1;
}
} // namespace

// Runs pfnStep(pvArgument) protected on the system's main thread, leaving its iResults results there.
bool LuaScript::RunStep(lua_CFunction pfnStep, void* pvArgument, int iResults)
{
    lua_State* pkMain = m_pkSystem->m_pkState;
    lua_pushcfunction(pkMain, pfnStep);
    lua_pushlightuserdata(pkMain, pvArgument);
    if (m_pkSystem->RunScript(pkMain, 1, iResults, LuaScriptSystem::Run::HostStep) == LUA_OK)
        return true;
    lua_pop(pkMain, 1);
    return false;
}

bool LuaScript::PrepareThread()
{
    const int iLastSlot = FIRST_NAME_SLOT + CACHED_NAMES - 1;
    if (!m_pkThread)
    {
        ThreadRequest kRequest{iLastSlot + DIRECT_ARGUMENTS + EXTRA_ROOM, nullptr, LUA_NOREF};
        if (!RunStep(CreateThread, &kRequest, 0))
            return false;
        m_pkThread = kRequest.pkThread;
        m_iThread = kRequest.iReference;
        lua_settop(m_pkThread, iLastSlot);
        m_pkSystem->SetRestingHook(m_pkThread);
        m_bThreadEnvironmentStale = true;
    }
    if (m_bThreadEnvironmentStale)
    {
        lua_rawgeti(m_pkThread, LUA_REGISTRYINDEX, m_iEnvironment);
        lua_replace(m_pkThread, ENVIRONMENT_SLOT);
        m_bThreadEnvironmentStale = false;
    }
    return true;
}

void LuaScript::ReleaseThread()
{
    if (m_pkThread && m_pkSystem->m_pkState)
        luaL_unref(m_pkSystem->m_pkState, LUA_REGISTRYINDEX, m_iThread);
    m_pkThread = nullptr;
    m_iThread = LUA_NOREF;
    m_iCachedNames = 0;
    m_iNextCachedName = 0;
}

int LuaScript::FindCachedName(const char* pcFunction) const
{
    for (int i = 0; i < m_iCachedNames; ++i)
    {
        if (IsSameName(m_aacCachedNames[i], pcFunction))
            return FIRST_NAME_SLOT + i;
    }
    return 0;
}

int LuaScript::CacheName(const char* pcFunction)
{
    if (std::strlen(pcFunction) >= CACHED_NAME_SIZE)
        return 0;
    lua_State* pkMain = m_pkSystem->m_pkState;
    if (!RunStep(InternName, const_cast<char*>(pcFunction), 1))
        return 0;
    const int iEntry = m_iNextCachedName;
    m_iNextCachedName = (m_iNextCachedName + 1) % CACHED_NAMES;
    if (m_iCachedNames < CACHED_NAMES)
        ++m_iCachedNames;
    lua_xmove(pkMain, m_pkThread, 1);
    lua_replace(m_pkThread, FIRST_NAME_SLOT + iEntry);
    std::strcpy(m_aacCachedNames[iEntry], pcFunction);
    return FIRST_NAME_SLOT + iEntry;
}

// What ProtectedCall hands to RunCall, inside the protected call: everything that may need memory (the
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
    pkScript->LogCalling(pkRequest->pcFunction);
    // The memory limit holds from here: the script runs.
    pkScript->m_pkSystem->m_bLimitActive = true;
    lua_call(pkState, iCount, 0);
    return 0;
}

bool LuaScript::ProtectedCall(const char* pcFunction, const char* pcFormat, va_list kArguments)
{
    lua_State* pkState = m_pkSystem->m_pkState;
    const int iTop = lua_gettop(pkState);
    CallRequest kRequest{this, pcFunction, pcFormat, {}, nullptr, {}};
    va_copy(kRequest.kArguments, kArguments);
    lua_pushcfunction(pkState, RunCall);
    lua_pushlightuserdata(pkState, &kRequest);
    const int iStatus = m_pkSystem->RunScript(pkState, 1, 0, LuaScriptSystem::Run::Call);
    va_end(kRequest.kArguments);
    if (iStatus != LUA_OK)
        LogCallError(pcFunction, LuaScriptSystem::ErrorText(pkState, -1));
    else if (kRequest.pcProblem)
        LogCallError(pcFunction, kRequest.pcProblem);
    lua_settop(pkState, iTop);
    return iStatus == LUA_OK && !kRequest.pcProblem;
}
} // namespace korvo

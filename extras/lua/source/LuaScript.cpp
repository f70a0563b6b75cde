#include "LuaScript.h"

#include "LuaScriptSystem.h"
#include "LuaSession.h"

#include <Logger.h>
#include <MemoryStream.h>
#include <PackFileManager.h>

#include <lua.hpp>

#include <chrono>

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
    lua_rawgeti(pkState, LUA_REGISTRYINDEX, m_iEnvironment);
    lua_getfield(pkState, -1, pcFunction);
    if (!lua_isfunction(pkState, -1))
    {
        lua_settop(pkState, iTop);
        return LogCallError(pcFunction, "no such function");
    }
    int iCount = 0;
    for (const char* pc = pcFormat ? pcFormat : ""; *pc; ++pc, ++iCount)
    {
        // Lua guarantees room for a few values; beyond them the stack must grow.
        if (iCount >= LUA_MINSTACK - 4 && !lua_checkstack(pkState, 1))
        {
            lua_settop(pkState, iTop);
            return LogCallError(pcFunction, "too many arguments");
        }
        switch (*pc)
        {
        case 'i':
            lua_pushinteger(pkState, va_arg(kArguments, int));
            break;
        case 'f':
            lua_pushnumber(pkState, va_arg(kArguments, double));
            break;
        case 'b':
            lua_pushboolean(pkState, va_arg(kArguments, int));
            break;
        case 's':
        {
            const char* pcText = va_arg(kArguments, const char*);
            if (pcText)
                lua_pushstring(pkState, pcText);
            else
                lua_pushnil(pkState);
            break;
        }
        default:
        {
            lua_settop(pkState, iTop);
            const char acMessage[] = {'u', 'n', 'k', 'n', 'o', 'w', 'n', ' ', 'f',
                                      'o', 'r', 'm', 'a', 't', ' ', *pc, 0};
            return LogCallError(pcFunction, acMessage);
        }
        }
    }
    if (IScriptSystem::GetVerboseLogging())
        Logger::Log(Logger::SCRIPT_LOG_ID, IScriptSystem::GetVerboseLogLevel(), "LuaScript %s: calling %s\n",
                    TextOf(GetName()), pcFunction);
    int iStatus;
    if (m_pkSystem->m_bExecutionTiming)
    {
        const auto kStart = std::chrono::steady_clock::now();
        iStatus = m_pkSystem->ProtectedCall(iCount, 0);
        m_pkSystem->ReportExecution(NanosecondsSince(kStart));
    }
    else
    {
        iStatus = m_pkSystem->ProtectedCall(iCount, 0);
    }
    if (iStatus != LUA_OK)
        LogCallError(pcFunction, m_pkSystem->ErrorText(-1));
    lua_settop(pkState, iTop);
    return iStatus == LUA_OK;
}
} // namespace korvo

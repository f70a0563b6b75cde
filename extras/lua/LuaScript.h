#pragma once

#include "ZiVuriLuaExport.h"

#include <IScript.h>

#include <cstdarg>

struct lua_State;

namespace korvo
{
class LuaScriptSystem;

// One Lua script file, run in an environment of its own inside the system's Lua state. Its global
// functions are what CallFunction calls; Reload runs the file again in a fresh environment, which
// replaces the old one only when the new source loads and runs without error.
class ZIVURILUA_API LuaScript : public IScript
{
public:
    bool Reload() override;
    // Formats: 'i' int, 'f' double (a float argument is passed as double), 's' text (null: nil),
    // 'b' bool (passed as int), in any number and order, e.g. "isf". Errors are logged on the script
    // log; the result tells whether the function ran to its end.
    bool CallFunction(const char* pcFunction, const char* pcFormat, ...) override;
    bool CallFunctionV(const char* pcFunction, const char* pcFormat, va_list kArguments);

    // The file the script is loaded from, as the system resolved it.
    const char* GetFileName() const { return m_FileName; }
    // Whether the source has been run (a script created without loading it is loaded at its first call).
    bool IsLoaded() const;

protected:
    friend class LuaScriptSystem;

    LuaScript(LuaScriptSystem* pkSystem, const char* pcName, const char* pcOriginalName,
              const char* pcFileName);
    ~LuaScript() override;

private:
    struct CallRequest;

    // The names of the functions called last, kept on the script's own Lua thread (see LuaScript.cpp).
    static const int CACHED_NAMES = 8;
    static const int CACHED_NAME_SIZE = 64;

    bool Load();
    // A call that needs nothing allocated: the function's name cached, numbers only, the script's thread
    // idle. The stack slot of the cached name, 0 when the call must take the protected way.
    int PrepareDirectCall(const char* pcFunction, const char* pcFormat);
    bool IsThreadReady() const;
    int PushDirectArguments(const char* pcFormat, va_list kArguments);
    bool DirectCall(int iNameSlot, const char* pcFunction, const char* pcFormat, va_list kArguments);
    bool ProtectedCall(const char* pcFunction, const char* pcFormat, va_list kArguments);
    // The protected half of ProtectedCall.
    static int RunCall(lua_State* pkState);
    bool PrepareThread();
    bool RunStep(int (*pfnStep)(lua_State*), void* pvArgument, int iResults);
    void ReleaseThread();
    int FindCachedName(const char* pcFunction) const;
    int CacheName(const char* pcFunction);
    bool LogCallError(const char* pcFunction, const char* pcMessage);
    void LogCalling(const char* pcFunction) const;
    // The system goes away before the script: its environment is gone, and calls are refused.
    void Detach();

    LuaScriptSystem* m_pkSystem;
    TString<char> m_FileName;
    // Registry reference of the script's environment; no reference while it is not loaded.
    int m_iEnvironment;
    // The script's own Lua thread: its environment and the cached names lie at the bottom of its stack.
    lua_State* m_pkThread = nullptr;
    int m_iThread;
    bool m_bThreadBusy = false;
    bool m_bThreadEnvironmentStale = true;
    int m_iCachedNames = 0;
    int m_iNextCachedName = 0;
    char m_aacCachedNames[CACHED_NAMES][CACHED_NAME_SIZE] = {};
    // The system's list of its live scripts.
    LuaScript* m_pkPrevious = nullptr;
    LuaScript* m_pkNext = nullptr;
};
} // namespace korvo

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

    bool Load();
    // The protected half of CallFunctionV.
    static int RunCall(lua_State* pkState);
    bool LogCallError(const char* pcFunction, const char* pcMessage);
    // The system goes away before the script: its environment is gone, and calls are refused.
    void Detach();

    LuaScriptSystem* m_pkSystem;
    TString<char> m_FileName;
    // Registry reference of the script's environment; no reference while it is not loaded.
    int m_iEnvironment;
    // The system's list of its live scripts.
    LuaScript* m_pkPrevious = nullptr;
    LuaScript* m_pkNext = nullptr;
};
} // namespace korvo

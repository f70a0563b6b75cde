#pragma once

#include "LuaScript.h"
#include "ZiVuriLuaExport.h"

#include <IScriptSystem.h>

#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

namespace korvo
{
// A script system on Lua 5.4. Scripts are "*.lua" files, read through the pack file manager (so they
// may lie in pack archives) from the script directory, each run in an environment of its own with a
// sandboxed set of libraries: no file, process or module loading functions and no binary chunks. Scripts
// reach the host through the table korvo: korvo.schedule(function, argument, time [, script]) schedules
// a function (of this script, or of the named one), korvo.gametime() gives the game time,
// korvo.log(level, text) writes on the script log (print does the same at level 2).
//
// Every Lua error is logged on the script log (id 5) with Lua's message, the script and the function,
// and never unwinds through the host. A call (with what it starts) that runs past the instruction budget
// is stopped with an error, and allocations beyond the memory limit fail inside the script, which ends
// the call with an error.
//
// Names: DoLoadScript(name) loads the file name[.lua] and registers it under name; DoLoadScript(name,
// file) loads file[.lua] and registers it under name, so one file may run as several scripts. A relative
// file is looked for in the script directory. The original name (what a saved schedule keeps) is the
// file as given. Times are reported in nanoseconds; the statistics value is the Lua memory in use.
//
// Thread-safe: all work on the Lua state is done under the script map lock.
class ZIVURILUA_API LuaScriptSystem : public IScriptSystem
{
public:
    static const unsigned int DEFAULT_INSTRUCTION_BUDGET = 10000000;
    static const std::size_t DEFAULT_MEMORY_LIMIT = 64u * 1024u * 1024u;

    explicit LuaScriptSystem(unsigned int uiInstructionBudget = DEFAULT_INSTRUCTION_BUDGET,
                             std::size_t uiMemoryLimit = DEFAULT_MEMORY_LIMIT);
    ~LuaScriptSystem() override;

    // False when the Lua state could not be made; nothing loads then.
    bool IsValid() const { return m_pkState != nullptr; }

    NiPointer<IScript> DoLoadScript(const char* pcName) override;
    NiPointer<IScript> DoLoadScript(const char* pcName, const char* pcFileName) override;
    std::int64_t QueryStatsValue() override;

    // Lua instructions one outermost call (or load) may run, 1 at least.
    void SetInstructionBudget(unsigned int uiBudget);
    unsigned int GetInstructionBudget() const { return m_uiInstructionBudget; }
    // Bytes the scripts may have allocated in all.
    void SetMemoryLimit(std::size_t uiLimit);
    std::size_t GetMemoryLimit() const { return m_uiMemoryLimit; }
    std::size_t GetMemoryInUse() const;
    // Whether each call's time is measured for the statistics (two clock readings per call); on at first.
    void SetExecutionTiming(bool bTiming) { m_bExecutionTiming = bTiming; }
    bool GetExecutionTiming() const { return m_bExecutionTiming; }

private:
    friend class LuaScript;
    class Session;
    struct ChunkRequest;

    static void* Allocate(void* pvSystem, void* pvBlock, std::size_t uiOldSize, std::size_t uiNewSize);
    static void CountHook(lua_State* pkState, lua_Debug* pkDebug);
    static int Panic(lua_State* pkState);
    static int OpenSandbox(lua_State* pkState);
    static int RunChunk(lua_State* pkState);
    static void PushEnvironment(lua_State* pkState, LuaScript* pkScript);
    static LuaScriptSystem* FromState(lua_State* pkState);

    static int KorvoSchedule(lua_State* pkState);
    static int KorvoGameTime(lua_State* pkState);
    static int KorvoLog(lua_State* pkState);
    static int Print(lua_State* pkState);

    void Enter();
    void Leave();
    unsigned int GetHookStep() const;
    // lua_pcall with the memory limit in force; the error message stays on the stack.
    int ProtectedCall(int iArguments, int iResults);
    // Loads and runs the source in a new environment; its registry reference on success.
    bool LoadSource(LuaScript* pkScript, const char* pcSource, std::size_t uiSize, int& iEnvironment);
    void ReleaseEnvironment(int iEnvironment);
    void AddScript(LuaScript* pkScript);
    void RemoveScript(LuaScript* pkScript);
    bool ResolveFileName(const char* pcFileName, char* pcPath, std::size_t uiSize) const;
    const char* ErrorText(int iIndex) const;
    void ReportLoading(std::int64_t iNanoseconds) { AddLoadingTime(iNanoseconds); }
    void ReportExecution(std::int64_t iNanoseconds) { AddExecutionTime(iNanoseconds); }

    lua_State* m_pkState = nullptr;
    int m_iSandbox;
    unsigned int m_uiInstructionBudget;
    std::size_t m_uiMemoryLimit;
    std::size_t m_uiMemoryInUse = 0;
    bool m_bLimitActive = false;
    bool m_bExecutionTiming = true;
    // Nesting of sessions on the Lua state and instructions run in the outermost one.
    unsigned int m_uiDepth = 0;
    std::uint64_t m_uiInstructions = 0;
    bool m_bBudgetExceeded = false;
    LuaScript* m_pkScripts = nullptr;
};
} // namespace korvo

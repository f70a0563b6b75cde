#pragma once

#include "LuaScript.h"
#include "ZiVuriLuaExport.h"

#include <IScriptSystem.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

namespace korvo
{
class CallWatchdog;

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
// Counting instructions slows Lua down (it then stops at every instruction), so a budget
// of LATE_COUNT_BUDGET instructions or more is counted only once a call has run for a while: a watchdog
// thread that finds a call still running after one to two periods (2 ms each) interrupts it and starts the
// count there. Short calls then run at full speed; a runaway call is stopped after its budget plus what it
// ran before the watchdog stepped in. Smaller budgets are counted from the first instruction. Coroutines
// are counted from their first instruction in either case.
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
    static const unsigned int LATE_COUNT_BUDGET = 1000000;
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
    // Whether the instruction budget is counted from each call's first instruction (see above).
    bool CountsFromFirstInstruction() const;
    // Whether each call's time is added to the statistics; on at first. The watchdog times the calls (by
    // sampling, at no cost to them); without a watchdog the system's clock does.
    void SetExecutionTiming(bool bTiming) { m_bExecutionTiming = bTiming; }
    bool GetExecutionTiming() const { return m_bExecutionTiming; }

private:
    friend class LuaScript;
    class Session;
    struct ChunkRequest;

    // How RunScript runs a piece of Lua.
    enum class Run
    {
        Chunk,        // a script's source: the memory limit holds throughout, not timed as execution
        Call,         // a call that looks up its function itself: it puts the memory limit in force
        PreparedCall, // a function and arguments on the stack: the memory limit holds throughout
        HostStep,     // the host's own step (a new thread, a name): no memory limit, not timed
    };

    static void* Allocate(void* pvSystem, void* pvBlock, std::size_t uiOldSize, std::size_t uiNewSize);
    static void CountHook(lua_State* pkState, lua_Debug* pkDebug);
    // Runs on the calling thread at whatever point it has reached (see CallWatchdog).
    static void StartCounting(void* pvSystem);
    static int CreateCoroutine(lua_State* pkState);
    static int WrapCoroutine(lua_State* pkState);
    static int RunningCoroutine(lua_State* pkState);
    static int Panic(lua_State* pkState);
    static int OpenSandbox(lua_State* pkState);
    static int RunChunk(lua_State* pkState);
    static void PushEnvironment(lua_State* pkState, LuaScript* pkScript);
    static LuaScriptSystem* FromState(lua_State* pkState);

    static int KorvoSchedule(lua_State* pkState);
    static int KorvoGameTime(lua_State* pkState);
    static int KorvoLog(lua_State* pkState);
    static int Print(lua_State* pkState);

    unsigned int GetHookStep() const;
    // The hook a thread has between calls: counting, or none when the watchdog starts the count.
    void SetRestingHook(lua_State* pkThread) const;
    void SetCountHook(lua_State* pkThread, int iStep) const;
    void JoinCount(lua_State* pkThread) const;
    void ResetHooks();
    // lua_pcall on pkThread, watched and timed; the error message stays on the stack.
    int RunScript(lua_State* pkThread, int iArguments, int iResults, Run eRun);
    void TakeTimeInCalls(bool bExecution);
    static std::uint32_t CallingThreadId();
    // Loads and runs the source in a new environment; its registry reference on success.
    bool LoadSource(LuaScript* pkScript, const char* pcSource, std::size_t uiSize, int& iEnvironment);
    void ReleaseEnvironment(int iEnvironment);
    void AddScript(LuaScript* pkScript);
    void RemoveScript(LuaScript* pkScript);
    bool ResolveFileName(const char* pcFileName, char* pcPath, std::size_t uiSize) const;
    static const char* ErrorText(lua_State* pkState, int iIndex);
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
    CallWatchdog* m_pkWatchdog = nullptr;
    // Whether the watchdog runs: it then times the calls and starts the count of large budgets.
    bool m_bWatched = false;
    // The watchdog's time in calls already taken into the statistics.
    std::int64_t m_iTimeTaken = 0;
    // What the watchdog's interruption reads and writes: the Lua thread running now (null between calls)
    // and whether the count has been started.
    std::atomic<lua_State*> m_pkRunning{nullptr};
    std::atomic<bool> m_bCounting{false};
};
} // namespace korvo

/*
 * Hosts Lua scripts in one Lua state whose allocator counts every byte and whose count hook stops
 * any call that runs past an instruction budget. The constructor opens the standard libraries
 * under a protected call and builds a registry-held sandbox from a chosen subset, with coroutine
 * creation wrapped so new coroutines are counted. Loading a script resolves its path, then runs
 * its chunk in a fresh environment that reads through to the sandbox, holds per-script copies of
 * the library tables and has a korvo table whose functions carry the script as an upvalue. Each
 * entry point takes a Session, which holds the map lock, lifts the memory limit for host steps and
 * restarts the budget at the outermost level. RunScript puts the limit back in force for chunks
 * and prepared calls, and the loaded scripts form an intrusive doubly linked list, so hooks can be
 * reset on their threads and the scripts detached before the state closes.
 */
#include "LuaScriptSystem.h"

#include "LuaSession.h"

#include <CallWatchdog.h>
#include <Logger.h>
#include <MemoryStream.h>
#include <PackFileManager.h>
#include <ScriptScheduler.h>
#include <TimeServer.h>

#include <lua.hpp>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace korvo
{
namespace
{
// What scripts see of Lua's base library. The file, process and module functions (dofile, loadfile,
// load, require, io, os.execute, package, debug, string.dump) are left out.
const char* const BASE_FUNCTIONS[] = {
    "assert", "error",  "ipairs",       "next",     "pairs",    "pcall", "rawequal", "rawget",      "rawlen",
    "rawset", "select", "setmetatable", "tonumber", "tostring", "type",  "xpcall",   "getmetatable"};
// Library tables copied into the sandbox and again into each script's environment; os is absent
// here because it is rebuilt from OS_FUNCTIONS alone.
const char* const LIBRARIES[] = {"string", "table", "math", "utf8", "coroutine"};
// The only os functions a script sees; the rest of os stays in the global table, which scripts
// never reach.
const char* const OS_FUNCTIONS[] = {"clock", "date", "difftime", "time"};
// Caps the hook interval: a budget of 300 gives a step of 300, and a budget of 5000 gives 1000, so
// the hook fires at 1000, 2000 and so on, and the error comes at 6000 instructions.
const unsigned int MAX_HOOK_STEP = 1000;

// One library for luaL_requiref: the name it is stored under and the function that opens it.
struct LibraryOpener
{
    const char* pcName;
    lua_CFunction pfnOpen;
};
// Opens the full libraries into the global table; OpenSandbox then copies out only what scripts
// may use.
const LibraryOpener OPENERS[] = {{"_G", luaopen_base},     {"string", luaopen_string},
                                 {"table", luaopen_table}, {"math", luaopen_math},
                                 {"utf8", luaopen_utf8},   {"coroutine", luaopen_coroutine},
                                 {"os", luaopen_os}};

// A shallow copy of the table at iIndex, pushed.
void PushCopy(lua_State* pkState, int iIndex, const char* pcLeftOut)
{
    // Made absolute because the new table and the nil key shift every relative index.
    iIndex = lua_absindex(pkState, iIndex);
    lua_newtable(pkState);
    lua_pushnil(pkState);
    // The stack holds copy, key and value during each step; the key must stay on top when the step
    // ends, for lua_next to go on.
    while (lua_next(pkState, iIndex))
    {
        // The type is checked before lua_tostring, because converting a number key in place would
        // confuse lua_next.
        const bool bLeftOut = pcLeftOut && lua_type(pkState, -2) == LUA_TSTRING &&
                              std::strcmp(lua_tostring(pkState, -2), pcLeftOut) == 0;
        if (bLeftOut)
        {
            // A left-out entry drops only its value and keeps the key for the next lua_next.
            lua_pop(pkState, 1);
            continue;
        }
        // Duplicates the key under the value (copy, key, key, value), so that rawset into the copy
        // at -4 consumes one key and the value, leaving the original key for lua_next; nested
        // tables are shared, not copied.
        lua_pushvalue(pkState, -2);
        lua_insert(pkState, -2);
        lua_rawset(pkState, -4);
    }
}

// Only the text is lowered, so pcEnd must be lowercase: "Door.LUA" matches ".lua", while ".LUA"
// would match nothing.
bool EndsWithNoCase(const char* pcText, const char* pcEnd)
{
    const std::size_t uiText = std::strlen(pcText);
    const std::size_t uiEnd = std::strlen(pcEnd);
    if (uiText < uiEnd)
        return false;
    for (std::size_t ui = 0; ui < uiEnd; ++ui)
    {
        char c = pcText[uiText - uiEnd + ui];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != pcEnd[ui])
            return false;
    }
    return true;
}

bool IsRooted(const char* pcName)
{
    // Counts a leading slash or backslash, or a drive letter such as "C:", as rooted; the first
    // check stops an empty name from being read past its end.
    return pcName[0] == '\\' || pcName[0] == '/' || (pcName[0] && pcName[1] == ':');
}

// The host side of korvo.schedule and korvo.log: C++ work kept out of the Lua C functions, whose frames
// a Lua error may cross.
bool ScheduleFromScript(LuaScript* pkScript, const char* pcTarget, const char* pcFunction, int iArgument,
                        float fTime) noexcept
{
    // Any exception becomes false, since an exception must not unwind through the Lua C function
    // that called this.
    try
    {
        // With a target, the named script is scheduled; otherwise the calling script is.
        if (pcTarget)
            return ScriptScheduler::ScheduleScript(pcTarget, pcFunction, iArgument, fTime);
        return ScriptScheduler::ScheduleScript(pkScript, pcFunction, iArgument, fTime);
    }
    catch (...)
    {
        return false;
    }
}

void LogFromScript(unsigned int uiLevel, const char* pcText, std::size_t uiLength) noexcept
{
    // A newline is added only when the text lacks one, and the text goes in as a %s argument, so
    // format signs in it are printed as written.
    const bool bEnded = uiLength > 0 && pcText[uiLength - 1] == '\n';
    Logger::Log(Logger::SCRIPT_LOG_ID, uiLevel, bEnded ? "%s" : "%s\n", pcText);
}
} // namespace

// Storage for the in-class constants, for uses that need their address.
const unsigned int LuaScriptSystem::DEFAULT_INSTRUCTION_BUDGET;
const std::size_t LuaScriptSystem::DEFAULT_MEMORY_LIMIT;

// Passed to RunChunk as light userdata: the source and names go in, and the environment's registry
// reference comes out.
struct LuaScriptSystem::ChunkRequest
{
    const char* pcSource;
    std::size_t uiSize;
    const char* pcChunkName;
    LuaScript* pkScript;
    // Stays LUA_NOREF unless the chunk both loads and runs to its end.
    int iEnvironment;
};

// A budget of 0 becomes 1, so that the hook step is never zero.
LuaScriptSystem::LuaScriptSystem(unsigned int uiInstructionBudget, std::size_t uiMemoryLimit)
    : IScriptSystem(true), m_iSandbox(LUA_NOREF),
      m_uiInstructionBudget(uiInstructionBudget ? uiInstructionBudget : 1), m_uiMemoryLimit(uiMemoryLimit)
{
    // The Session is taken before the state exists; ResetHooks checks for a null state, so this is
    // allowed.
    Session kSession(*this);
    // This object becomes the allocator's user data, which is how FromState finds the system from
    // any thread.
    m_pkState = lua_newstate(Allocate, this);
    // On failure m_pkState stays null, and DoLoadScript, ResetHooks and ReleaseEnvironment all
    // check for that.
    if (!m_pkState)
    {
        Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScriptSystem: the Lua state could not be made\n");
        return;
    }
    // Without a watchdog every budget is counted from the first instruction.
    m_pkWatchdog = new (std::nothrow) CallWatchdog(StartCounting, this);
    // Watched only when the watchdog was both allocated and is really watching; otherwise
    // CountsFromFirstInstruction makes every call count from the start.
    m_bWatched = m_pkWatchdog && m_pkWatchdog->IsWatching();
    lua_atpanic(m_pkState, Panic);
    SetRestingHook(m_pkState);
    // The libraries are opened in a protected call, since opening them allocates and can raise
    // errors.
    lua_pushcfunction(m_pkState, OpenSandbox);
    if (lua_pcall(m_pkState, 0, 0, 0) != LUA_OK)
    {
        Logger::LogError(Logger::SCRIPT_LOG_ID, 0,
                         "LuaScriptSystem: the Lua libraries could not be opened: %s\n",
                         ErrorText(m_pkState, -1));
        // A half-built sandbox is not kept: the state is closed and left null.
        lua_close(m_pkState);
        m_pkState = nullptr;
    }
}

LuaScriptSystem::~LuaScriptSystem()
{
    // The scripts are detached before lua_close, while their registry references and threads still
    // exist.
    Session kSession(*this);
    // Scripts still held elsewhere outlive the state: they lose their environments and refuse calls.
    while (m_pkScripts)
        m_pkScripts->Detach();
    if (m_pkState)
        lua_close(m_pkState);
    m_pkState = nullptr;
    // Deleted only after the state is closed, so that no interruption can reach a closed state.
    delete m_pkWatchdog;
    m_pkWatchdog = nullptr;
}

LuaScriptSystem* LuaScriptSystem::FromState(lua_State* pkState)
{
    void* pvSystem = nullptr;
    // Reads back the user data given to lua_newstate in the constructor.
    lua_getallocf(pkState, &pvSystem);
    return static_cast<LuaScriptSystem*>(pvSystem);
}

unsigned int LuaScriptSystem::GetHookStep() const
{
    return m_uiInstructionBudget < MAX_HOOK_STEP ? m_uiInstructionBudget : MAX_HOOK_STEP;
}

bool LuaScriptSystem::CountsFromFirstInstruction() const
{
    // Counting starts late only for budgets of at least LATE_COUNT_BUDGET under a watching
    // watchdog.
    return m_uiInstructionBudget < LATE_COUNT_BUDGET || !m_bWatched;
}

void LuaScriptSystem::SetCountHook(lua_State* pkThread, int iStep) const
{
    lua_sethook(pkThread, CountHook, LUA_MASKCOUNT, iStep);
}

void LuaScriptSystem::SetRestingHook(lua_State* pkThread) const
{
    // Between calls a thread either counts from its first instruction or has no hook at all, and
    // then waits for StartCounting.
    if (CountsFromFirstInstruction())
        SetCountHook(pkThread, static_cast<int>(GetHookStep()));
    else
        lua_sethook(pkThread, nullptr, 0, 0);
}

// A thread that takes over inside a call counts as the call's threads do.
void LuaScriptSystem::JoinCount(lua_State* pkThread) const
{
    // An exceeded budget spreads as a step of 1, so each instruction on the joining thread errors
    // at once.
    if (m_bBudgetExceeded)
        SetCountHook(pkThread, 1);
    else if (m_bCounting.load(std::memory_order_relaxed))
        SetCountHook(pkThread, static_cast<int>(GetHookStep()));
}

// Between calls only: the watchdog's interruption touches hooks while a call runs.
void LuaScriptSystem::ResetHooks()
{
    // Clears both flags before the hooks are set, so that SetRestingHook and a later JoinCount see
    // the new call's state.
    m_bBudgetExceeded = false;
    m_bCounting.store(false, std::memory_order_relaxed);
    if (!m_pkState)
        return;
    SetRestingHook(m_pkState);
    // Script threads carry hooks of their own and are reset one by one along the list.
    for (LuaScript* pkScript = m_pkScripts; pkScript; pkScript = pkScript->m_pkNext)
    {
        if (pkScript->m_pkThread)
            SetRestingHook(pkScript->m_pkThread);
    }
}

void LuaScriptSystem::SetInstructionBudget(unsigned int uiBudget)
{
    Session kSession(*this);
    // Takes the same zero rule as the constructor; ResetHooks applies the new step to every
    // thread.
    m_uiInstructionBudget = uiBudget ? uiBudget : 1;
    ResetHooks();
}

void LuaScriptSystem::SetMemoryLimit(std::size_t uiLimit)
{
    Session kSession(*this);
    // Checked from the next allocation made while the limit is active; the memory already in use
    // is not given back.
    m_uiMemoryLimit = uiLimit;
}

std::size_t LuaScriptSystem::GetMemoryInUse() const
{
    // The lock is needed because Allocate updates the counter while a Session holds it; const_cast
    // is there only because the lock calls are not const.
    LuaScriptSystem* pkSystem = const_cast<LuaScriptSystem*>(this);
    pkSystem->LockScriptMap();
    const std::size_t uiInUse = m_uiMemoryInUse;
    pkSystem->UnlockScriptMap();
    return uiInUse;
}

std::int64_t LuaScriptSystem::QueryStatsValue()
{
    return static_cast<std::int64_t>(GetMemoryInUse());
}

void* LuaScriptSystem::Allocate(void* pvSystem, void* pvBlock, std::size_t uiOldSize, std::size_t uiNewSize)
{
    LuaScriptSystem* pkSystem = static_cast<LuaScriptSystem*>(pvSystem);
    // When the block is null, Lua passes a type code in uiOldSize, so the old size counts as 0.
    const std::size_t uiOld = pvBlock ? uiOldSize : 0;
    if (uiNewSize == 0)
    {
        // A new size of zero frees the block and must return null, as Lua's allocator contract
        // requires.
        std::free(pvBlock);
        pkSystem->m_uiMemoryInUse -= uiOld;
        return nullptr;
    }
    // The limit holds while scripts run; the host's own steps between them are not failed by it.
    if (uiNewSize > uiOld && pkSystem->m_bLimitActive &&
        pkSystem->m_uiMemoryInUse - uiOld + uiNewSize > pkSystem->m_uiMemoryLimit)
        return nullptr;
    // realloc on a null block allocates, which covers new objects.
    void* pvNew = std::realloc(pvBlock, uiNewSize);
    // The counter moves only when realloc succeeds, so a failed growth leaves it as it was.
    if (pvNew)
        pkSystem->m_uiMemoryInUse = pkSystem->m_uiMemoryInUse - uiOld + uiNewSize;
    return pvNew;
}

void LuaScriptSystem::CountHook(lua_State* pkState, lua_Debug*)
{
    LuaScriptSystem* pkSystem = FromState(pkState);
    // The hook fires once per step, so it adds the step, not 1.
    pkSystem->m_uiInstructions += static_cast<unsigned int>(lua_gethookcount(pkState));
    if (pkSystem->m_uiInstructions <= pkSystem->m_uiInstructionBudget)
        return;
    // From now on every instruction is an error, so that a script cannot catch the error and go on: on
    // this thread and on the one the call runs on, when the error comes from a coroutine.
    pkSystem->SetCountHook(pkState, 1);
    // m_pkRunning is the thread the outermost protected call runs on.
    lua_State* pkRunning = pkSystem->m_pkRunning.load(std::memory_order_relaxed);
    if (pkRunning && pkRunning != pkState)
        pkSystem->SetCountHook(pkRunning, 1);
    // Read by JoinCount, so that threads taken up later in this call also fail, and by Session,
    // which resets the hooks before the next call.
    pkSystem->m_bBudgetExceeded = true;
    // luaL_error does not return; it unwinds to the nearest protected call.
    luaL_error(pkState, "instruction budget of %d exceeded",
               static_cast<int>(pkSystem->m_uiInstructionBudget));
}

void LuaScriptSystem::StartCounting(void* pvSystem)
{
    LuaScriptSystem* pkSystem = static_cast<LuaScriptSystem*>(pvSystem);
    lua_State* pkRunning = pkSystem->m_pkRunning.load(std::memory_order_relaxed);
    // Does nothing when no call runs, when the thread counts from the start anyway, or when
    // counting has already begun.
    if (!pkRunning || pkSystem->CountsFromFirstInstruction() ||
        pkSystem->m_bCounting.load(std::memory_order_relaxed))
        return;
    // Set before the hook, so that JoinCount counts threads entered from then on.
    pkSystem->m_bCounting.store(true, std::memory_order_relaxed);
    // Lua lets a hook be set from a signal handler: the running thread takes it at its next instruction.
    pkSystem->SetCountHook(pkRunning, static_cast<int>(pkSystem->GetHookStep()));
}

// coroutine.create and coroutine.wrap: a new coroutine is counted from its first instruction, since the
// watchdog's interruption only reaches the thread the call was started on.
int LuaScriptSystem::CreateCoroutine(lua_State* pkState)
{
    // Upvalue 1 is the library's own function; it goes beneath the arguments and is called with
    // all of them, keeping one result.
    lua_pushvalue(pkState, lua_upvalueindex(1));
    lua_insert(pkState, 1);
    lua_call(pkState, lua_gettop(pkState) - 1, 1);
    LuaScriptSystem* pkSystem = FromState(pkState);
    // The original has already raised an error on bad arguments, so a non-thread result is only
    // passed through.
    if (lua_State* pkCoroutine = lua_tothread(pkState, -1))
        pkSystem->SetCountHook(pkCoroutine, static_cast<int>(pkSystem->GetHookStep()));
    return 1;
}

// coroutine.running: the thread a call runs on (a script's own, or the main one) answers as the main thread
// does, so that no script gets hold of a thread the host keeps values on between calls.
int LuaScriptSystem::RunningCoroutine(lua_State* pkState)
{
    // On any other thread, the usual pair is returned: the thread and whether it is the main one.
    if (pkState == FromState(pkState)->m_pkRunning.load(std::memory_order_relaxed))
    {
        lua_rawgeti(pkState, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
        lua_pushboolean(pkState, 1);
        return 2;
    }
    lua_pushboolean(pkState, lua_pushthread(pkState));
    return 2;
}

int LuaScriptSystem::WrapCoroutine(lua_State* pkState)
{
    lua_pushvalue(pkState, lua_upvalueindex(1));
    lua_insert(pkState, 1);
    lua_call(pkState, lua_gettop(pkState) - 1, 1);
    // The wrapping function keeps its coroutine as its first upvalue.
    if (lua_getupvalue(pkState, -1, 1))
    {
        LuaScriptSystem* pkSystem = FromState(pkState);
        if (lua_State* pkCoroutine = lua_tothread(pkState, -1))
            pkSystem->SetCountHook(pkCoroutine, static_cast<int>(pkSystem->GetHookStep()));
        lua_pop(pkState, 1);
    }
    return 1;
}

int LuaScriptSystem::Panic(lua_State* pkState)
{
    Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScriptSystem: unprotected Lua error: %s\n",
                     lua_type(pkState, -1) == LUA_TSTRING ? lua_tostring(pkState, -1) : "(no message)");
    // Lua aborts the process after a panic function returns; this one only logs first.
    return 0;
}

int LuaScriptSystem::OpenSandbox(lua_State* pkState)
{
    for (const LibraryOpener& kOpener : OPENERS)
    {
        // With glb set to 1, each library is also stored as a global, where the copying below
        // finds it.
        luaL_requiref(pkState, kOpener.pcName, kOpener.pfnOpen, 1);
        lua_pop(pkState, 1);
    }
    // The coroutine functions are wrapped before the sandbox copies the coroutine table, so every
    // script's copy holds the wrappers.
    lua_getglobal(pkState, "coroutine");
    const luaL_Reg COROUTINE_WRAPPERS[] = {
        {"create", CreateCoroutine}, {"wrap", WrapCoroutine}, {"running", RunningCoroutine}};
    for (const luaL_Reg& kStart : COROUTINE_WRAPPERS)
    {
        lua_getfield(pkState, -1, kStart.name);
        lua_pushcclosure(pkState, kStart.func, 1);
        lua_setfield(pkState, -2, kStart.name);
    }
    lua_pop(pkState, 1);
    // Stack: sandbox, global table; inside the loops, -3 is the sandbox.
    lua_newtable(pkState);
    lua_pushglobaltable(pkState);
    for (const char* pcName : BASE_FUNCTIONS)
    {
        lua_getfield(pkState, -1, pcName);
        lua_setfield(pkState, -3, pcName);
    }
    lua_getfield(pkState, -1, "_VERSION");
    lua_setfield(pkState, -3, "_VERSION");
    for (const char* pcName : LIBRARIES)
    {
        lua_getfield(pkState, -1, pcName);
        lua_setfield(pkState, -3, pcName);
    }
    // A fresh os table gets just the OS_FUNCTIONS from the full os table, which is then popped.
    lua_newtable(pkState);
    lua_getfield(pkState, -2, "os");
    for (const char* pcName : OS_FUNCTIONS)
    {
        lua_getfield(pkState, -1, pcName);
        lua_setfield(pkState, -3, pcName);
    }
    lua_pop(pkState, 1);
    lua_setfield(pkState, -3, "os");
    lua_pop(pkState, 1);
    // print goes to the script log instead of standard output.
    lua_pushcfunction(pkState, Print);
    lua_setfield(pkState, -2, "print");
    // luaL_ref pops the sandbox and keeps it in the registry for PushEnvironment.
    FromState(pkState)->m_iSandbox = luaL_ref(pkState, LUA_REGISTRYINDEX);

    // The strings' shared metatable (and through it the whole string library) stays out of reach.
    lua_pushliteral(pkState, "");
    // With __metatable false, getmetatable on any string returns false; method calls such as
    // s:upper() still use the shared string library, not a script's copy.
    lua_getmetatable(pkState, -1);
    lua_pushboolean(pkState, 0);
    lua_setfield(pkState, -2, "__metatable");
    lua_pop(pkState, 2);
    return 0;
}

void LuaScriptSystem::PushEnvironment(lua_State* pkState, LuaScript* pkScript)
{
    LuaScriptSystem* pkSystem = FromState(pkState);
    // Stack: environment, sandbox.
    lua_newtable(pkState);
    lua_rawgeti(pkState, LUA_REGISTRYINDEX, pkSystem->m_iSandbox);
    // Each script gets its own copies of the library tables: what one script changes in them, no other sees.
    for (const char* pcName : LIBRARIES)
    {
        lua_getfield(pkState, -1, pcName);
        // string.dump is left out of the copy; the -4 below is the new environment.
        PushCopy(pkState, -1, std::strcmp(pcName, "string") == 0 ? "dump" : nullptr);
        lua_setfield(pkState, -4, pcName);
        lua_pop(pkState, 1);
    }
    lua_getfield(pkState, -1, "os");
    PushCopy(pkState, -1, nullptr);
    lua_setfield(pkState, -4, "os");
    lua_pop(pkState, 1);

    // The metatable makes unknown names read through to the sandbox, and its __metatable of false
    // keeps scripts from reading or replacing it.
    lua_createtable(pkState, 0, 2);
    lua_insert(pkState, -2);
    lua_setfield(pkState, -2, "__index");
    lua_pushboolean(pkState, 0);
    lua_setfield(pkState, -2, "__metatable");
    lua_setmetatable(pkState, -2);

    // _G names the script's own environment, not the global table.
    lua_pushvalue(pkState, -1);
    lua_setfield(pkState, -2, "_G");

    // All three functions share the script pointer as upvalue 1; the environment is left on the
    // stack.
    const luaL_Reg KORVO[] = {
        {"schedule", KorvoSchedule}, {"gametime", KorvoGameTime}, {"log", KorvoLog}, {nullptr, nullptr}};
    lua_createtable(pkState, 0, 3);
    lua_pushlightuserdata(pkState, pkScript);
    luaL_setfuncs(pkState, KORVO, 1);
    lua_setfield(pkState, -2, "korvo");
}

int LuaScriptSystem::RunChunk(lua_State* pkState)
{
    // Runs as a protected function, with the request as its only argument.
    ChunkRequest* pkRequest = static_cast<ChunkRequest*>(lua_touserdata(pkState, 1));
    // Text only: a binary chunk can break the interpreter.
    if (luaL_loadbufferx(pkState, pkRequest->pcSource, pkRequest->uiSize, pkRequest->pcChunkName, "t") !=
        LUA_OK)
        return lua_error(pkState);
    // Stack: request, chunk, environment.
    PushEnvironment(pkState, pkRequest->pkScript);
    lua_pushvalue(pkState, -1);
    // A main chunk's first upvalue is _ENV, so the whole chunk resolves globals in the new
    // environment.
    lua_setupvalue(pkState, -3, 1);
    lua_pushvalue(pkState, -2);
    // Calls a copy, so the environment stays on top for luaL_ref.
    lua_call(pkState, 0, 0);
    // Reached only when the chunk ran without error; otherwise the environment is dropped and the
    // reference stays LUA_NOREF.
    pkRequest->iEnvironment = luaL_ref(pkState, LUA_REGISTRYINDEX);
    return 0;
}

const char* LuaScriptSystem::ErrorText(lua_State* pkState, int iIndex)
{
    // Only real strings are returned as they are; a number raised as an error gets the fixed text,
    // not a conversion.
    switch (lua_type(pkState, iIndex))
    {
    case LUA_TSTRING:
        return lua_tostring(pkState, iIndex);
    case LUA_TNIL:
        return "error object is nil";
    default:
        return "error object is not a string";
    }
}

bool LuaScriptSystem::LoadSource(LuaScript* pkScript, const char* pcSource, std::size_t uiSize,
                                 int& iEnvironment)
{
    // Lua's messages name the file without its folder: "door.lua:3: ...".
    const char* pcFile = pkScript->GetFileName();
    // Keeps what follows the last slash or backslash: "scripts\door.lua" becomes "door.lua".
    for (const char* pc = pcFile; *pc; ++pc)
    {
        if (*pc == '\\' || *pc == '/')
            pcFile = pc + 1;
    }
    char acChunkName[DIRECTORY_SIZE + 1];
    // The '@' marks the chunk name as a file name in Lua's messages; snprintf cuts a longer name
    // short instead of overflowing.
    std::snprintf(acChunkName, sizeof(acChunkName), "@%s", pcFile);
    ChunkRequest kRequest{pcSource, uiSize, acChunkName, pkScript, LUA_NOREF};
    const int iTop = lua_gettop(m_pkState);
    lua_pushcfunction(m_pkState, RunChunk);
    lua_pushlightuserdata(m_pkState, &kRequest);
    // Run::Chunk puts the memory limit in force for loading and running the chunk.
    const int iStatus = RunScript(m_pkState, 1, 0, Run::Chunk);
    if (iStatus != LUA_OK)
        Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScript %s: %s\n", pkScript->GetName().GetString(),
                         ErrorText(m_pkState, -1));
    // The stack goes back to where it was, with or without an error value on it.
    lua_settop(m_pkState, iTop);
    iEnvironment = kRequest.iEnvironment;
    return iStatus == LUA_OK;
}

void LuaScriptSystem::ReleaseEnvironment(int iEnvironment)
{
    // Does nothing for the sentinel references or once the state is gone.
    if (m_pkState && iEnvironment != LUA_NOREF && iEnvironment != LUA_REFNIL)
        luaL_unref(m_pkState, LUA_REGISTRYINDEX, iEnvironment);
}

void LuaScriptSystem::AddScript(LuaScript* pkScript)
{
    // Adds the script at the head of the list.
    pkScript->m_pkNext = m_pkScripts;
    if (m_pkScripts)
        m_pkScripts->m_pkPrevious = pkScript;
    m_pkScripts = pkScript;
}

void LuaScriptSystem::RemoveScript(LuaScript* pkScript)
{
    // When a script has no previous link and is not the head, the head is left alone.
    if (pkScript->m_pkPrevious)
        pkScript->m_pkPrevious->m_pkNext = pkScript->m_pkNext;
    else if (m_pkScripts == pkScript)
        m_pkScripts = pkScript->m_pkNext;
    if (pkScript->m_pkNext)
        pkScript->m_pkNext->m_pkPrevious = pkScript->m_pkPrevious;
    // Cleared links make a second removal change nothing in the list.
    pkScript->m_pkPrevious = pkScript->m_pkNext = nullptr;
}

bool LuaScriptSystem::ResolveFileName(const char* pcFileName, char* pcPath, std::size_t uiSize) const
{
    // Rooted names take no script directory.
    const char* pcDirectory = IsRooted(pcFileName) ? "" : GetScriptDirectory();
    const std::size_t uiDirectory = std::strlen(pcDirectory);
    // A separator is added only when the directory is non-empty and lacks a trailing slash:
    // "scripts" and "door" give "scripts\door.lua".
    const bool bSeparator =
        uiDirectory > 0 && pcDirectory[uiDirectory - 1] != '\\' && pcDirectory[uiDirectory - 1] != '/';
    // The case-insensitive check keeps "Door.LUA" from becoming "Door.LUA.lua".
    const char* pcExtension = EndsWithNoCase(pcFileName, ".lua") ? "" : ".lua";
    const int iLength = std::snprintf(pcPath, uiSize, "%s%s%s%s", pcDirectory, bSeparator ? "\\" : "",
                                      pcFileName, pcExtension);
    // False when snprintf fails or the path was cut short.
    return iLength > 0 && static_cast<std::size_t>(iLength) < uiSize;
}

NiPointer<IScript> LuaScriptSystem::DoLoadScript(const char* pcName)
{
    // With one name, the name doubles as the file name.
    return DoLoadScript(pcName, pcName);
}

NiPointer<IScript> LuaScriptSystem::DoLoadScript(const char* pcName, const char* pcFileName)
{
    if (!pcName || !pcName[0] || !pcFileName || !pcFileName[0])
    {
        Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScriptSystem: a script needs a name and a file\n");
        return nullptr;
    }
    Session kSession(*this);
    if (!m_pkState)
        return nullptr;
    // A script whose last reference is going is not handed out again; a new one takes its name.
    IScript* pkLoaded = GetScriptFromMap(pcName);
    if (pkLoaded && pkLoaded->GetRefCount() > 0)
    {
        NiPointer<IScript> spLoaded = pkLoaded;
        // With force reload, the script already loaded is read again before it is handed out.
        if (GetForceReload())
            spLoaded->Reload();
        return spLoaded;
    }

    char acPath[DIRECTORY_SIZE];
    if (!ResolveFileName(pcFileName, acPath, sizeof(acPath)))
    {
        Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScript %s: the file name %s is too long\n", pcName,
                         pcFileName);
        return nullptr;
    }
    NiPointer<LuaScript> spScript = new (std::nothrow) LuaScript(this, pcName, pcFileName, acPath);
    if (!spScript)
    {
        Logger::OutOfMemory("LuaScriptSystem", __LINE__);
        return nullptr;
    }
    // Loading now reports errors at once; otherwise only the file's presence is checked here.
    if (GetLoadImmediate())
    {
        if (!spScript->Load())
            return nullptr;
    }
    else
    {
        std::uint64_t uiSize = 0;
        if (!PackFileManager::GetFileSize(acPath, uiSize))
        {
            Logger::LogError(Logger::SCRIPT_LOG_ID, 0, "LuaScript %s: cannot read %s\n", pcName, acPath);
            return nullptr;
        }
    }
    // Registered under its name only after the checks above have passed.
    AddScriptToMap(spScript, pcName);
    return NiPointer<IScript>(spScript.Get());
}

int LuaScriptSystem::KorvoSchedule(lua_State* pkState)
{
    LuaScript* pkScript = static_cast<LuaScript*>(lua_touserdata(pkState, lua_upvalueindex(1)));
    // All arguments are checked before any C++ is called, so argument errors are raised in plain
    // Lua frames.
    const char* pcFunction = luaL_checkstring(pkState, 1);
    const lua_Integer iArgument = luaL_checkinteger(pkState, 2);
    const lua_Number fTime = luaL_checknumber(pkState, 3);
    const char* pcTarget = luaL_optstring(pkState, 4, nullptr);
    // The argument is narrowed to int, so values outside int's range are rejected.
    luaL_argcheck(pkState, iArgument >= INT_MIN && iArgument <= INT_MAX, 2, "out of the range of an int");
    lua_pushboolean(pkState, ScheduleFromScript(pkScript, pcTarget, pcFunction, static_cast<int>(iArgument),
                                                static_cast<float>(fTime)));
    return 1;
}

int LuaScriptSystem::KorvoGameTime(lua_State* pkState)
{
    lua_pushnumber(pkState, static_cast<lua_Number>(TimeServer::GetGameTime()));
    return 1;
}

int LuaScriptSystem::KorvoLog(lua_State* pkState)
{
    const lua_Integer iLevel = luaL_checkinteger(pkState, 1);
    std::size_t uiLength = 0;
    const char* pcText = luaL_checklstring(pkState, 2, &uiLength);
    // The level must fit the unsigned cast: negative values and values above INT_MAX are refused.
    luaL_argcheck(pkState, iLevel >= 0 && iLevel <= INT_MAX, 1, "not a log level");
    LogFromScript(static_cast<unsigned int>(iLevel), pcText, uiLength);
    return 0;
}

int LuaScriptSystem::Print(lua_State* pkState)
{
    const int iCount = lua_gettop(pkState);
    luaL_Buffer kBuffer;
    luaL_buffinit(pkState, &kBuffer);
    for (int i = 1; i <= iCount; ++i)
    {
        if (i > 1)
            luaL_addchar(&kBuffer, '\t');
        // luaL_tolstring honours __tostring and __name, as the base print does; luaL_addvalue then
        // takes the pushed string off the stack.
        luaL_tolstring(pkState, i, nullptr);
        luaL_addvalue(&kBuffer);
    }
    luaL_pushresult(&kBuffer);
    std::size_t uiLength = 0;
    const char* pcText = lua_tolstring(pkState, -1, &uiLength);
    // Every print is logged at level 2, with the values separated by tabs.
    LogFromScript(2, pcText, uiLength);
    return 0;
}
} // namespace korvo

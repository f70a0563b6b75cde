// CallFunction of a Lua function with "i" through the Lua script system, next to a bare lua_getglobal +
// lua_pcall of the same function in a plain Lua state. The system's rows: as made (calls timed, the default
// budget counted once the watchdog steps in), untimed, and with a budget small enough to be counted from
// every call's first instruction (a count hook all the time, as the bare row with the hook).

#include "IScriptSystem.h"
#include "LuaScriptSystem.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace korvo;

namespace
{
const char SOURCE[] = "counter = 0\nfunction OnTimer(i) counter = counter + i end\n";

void CallThroughTheSystem(benchmark::State& kState, bool bTiming,
                          unsigned int uiBudget = LuaScriptSystem::DEFAULT_INSTRUCTION_BUDGET)
{
    const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "zivuri-lua-bench";
    std::filesystem::create_directories(kFolder);
    std::ofstream(kFolder / "timer.lua") << SOURCE;
    IScriptSystem::SetScriptDirectory(kFolder.string().c_str());
    {
        LuaScriptSystem kSystem(uiBudget);
        kSystem.SetExecutionTiming(bTiming);
        NiPointer<IScript> spScript = IScriptSystem::LoadScript("timer");
        if (!spScript)
        {
            kState.SkipWithError("the script did not load");
            return;
        }
        for (auto _ : kState)
            spScript->CallFunction("OnTimer", "i", 1);
    }
    std::filesystem::remove_all(kFolder);
}

void BM_CallFunction_LuaScript(benchmark::State& kState)
{
    CallThroughTheSystem(kState, true);
}

void BM_CallFunction_LuaScriptUntimed(benchmark::State& kState)
{
    CallThroughTheSystem(kState, false);
}

void BM_CallFunction_LuaScriptCountedFromFirstInstruction(benchmark::State& kState)
{
    CallThroughTheSystem(kState, true, LuaScriptSystem::LATE_COUNT_BUDGET - 1);
}

void CountHook(lua_State*, lua_Debug*) {}

void CallBare(benchmark::State& kState, bool bHook)
{
    lua_State* pkState = luaL_newstate();
    luaL_openlibs(pkState);
    if (luaL_dostring(pkState, SOURCE) != LUA_OK)
    {
        kState.SkipWithError("the script did not load");
        return;
    }
    if (bHook)
        lua_sethook(pkState, CountHook, LUA_MASKCOUNT, 1000);
    for (auto _ : kState)
    {
        lua_getglobal(pkState, "OnTimer");
        lua_pushinteger(pkState, 1);
        if (lua_pcall(pkState, 1, 0, 0) != LUA_OK)
            lua_pop(pkState, 1);
    }
    lua_close(pkState);
}

void BM_CallFunction_BareLua(benchmark::State& kState)
{
    CallBare(kState, false);
}

// The share of the count hook that enforces the instruction budget.
void BM_CallFunction_BareLuaWithCountHook(benchmark::State& kState)
{
    CallBare(kState, true);
}
} // namespace

BENCHMARK(BM_CallFunction_LuaScript);
BENCHMARK(BM_CallFunction_LuaScriptUntimed);
BENCHMARK(BM_CallFunction_LuaScriptCountedFromFirstInstruction);
BENCHMARK(BM_CallFunction_BareLua);
BENCHMARK(BM_CallFunction_BareLuaWithCountHook);

BENCHMARK_MAIN();

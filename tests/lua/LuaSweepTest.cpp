// The Lua script system in the allocation-failure sweep: making the system, loading a script, calling a
// function and scheduling from a script.
#include "support/AllocationSweep.h"

#include <LuaScriptSystem.h>
#include <ScriptScheduler.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Open appends who .. ' ' .. n to the file-level table opened, which lasts across calls, so each
// call lengthens both the table and the logged text. Plan passes 'Open', 3 and 1.5 to
// korvo.schedule and fails through assert when that returns false.
const char* const DOOR_SCRIPT = "local opened = {}\n"
                                "function Open(n, who) opened[#opened + 1] = who .. ' ' .. n\n"
                                "    korvo.log(1, 'open ' .. table.concat(opened, ', ')) end\n"
                                "function Plan() assert(korvo.schedule('Open', 3, 1.5)) end\n";

// A script system over a folder holding door.lua, the script directory set to it while the row runs.
struct LuaWorld
{
    explicit LuaWorld(SweepContext& kContext)
    {
        // The script is written and the directory set before the system is made, so a later
        // LoadScript("door") finds door.lua in this row's folder.
        kContext.GetFolder().Write("scripts/door.lua", DOOR_SCRIPT);
        IScriptSystem::SetScriptDirectory((kContext.GetFolder() / "scripts").c_str());
        pkSystem = std::make_unique<LuaScriptSystem>();
    }
    ~LuaWorld()
    {
        // Teardown clears scheduled entries first, then drops the script reference, then destroys
        // the system, and only then resets the directory and the stats so the next row starts from
        // none.
        ScriptScheduler::Clear();
        spDoor = nullptr;
        pkSystem.reset();
        IScriptSystem::SetScriptDirectory("");
        IScriptSystem::ClearStats();
    }

    // A text that no run has used before: Lua keeps the texts it has seen, and only a new one needs memory.
    const char* Fresh(const char* pcStem)
    {
        // The text is the stem followed by a counter that rises on every call, so the third call
        // with "frame" gives "frame2". snprintf cuts anything past 31 characters.
        std::snprintf(acText, sizeof(acText), "%s%d", pcStem, iRuns++);
        return acText;
    }

    std::unique_ptr<LuaScriptSystem> pkSystem;
    NiPointer<IScript> spDoor;
    // Holds the latest Fresh result, which rows hand straight to Lua, so the reset step must
    // refresh it before a run needs a new text.
    char acText[32] = {};
    int iRuns = 0;
};

// Builds one world, loads door first when bLoaded is set, and calls kReset once so acText already
// holds a text before any run. The returned operation holds three lambdas that share that world
// through the shared_ptr: one runs kRun, one calls kReset again when it is given, and one drops
// its own reference.
SweepOperation WithWorld(SweepContext& kContext, bool bLoaded, std::function<bool(LuaWorld&)> kRun,
                         std::function<void(LuaWorld&)> kReset = {})
{
    auto pkWorld = std::make_shared<LuaWorld>(kContext);
    if (bLoaded)
        pkWorld->spDoor = IScriptSystem::LoadScript("door");
    if (kReset)
        kReset(*pkWorld);
    return SweepOperation([pkWorld, kRun] { return kRun(*pkWorld); },
                          [pkWorld, kReset]
                          {
                              if (kReset)
                                  kReset(*pkWorld);
                          },
                          [pkWorld]() mutable { pkWorld.reset(); });
}

const SweepTable s_kLuaSweep{
    SweepCall("LuaScriptSystem made",
              [](const SweepContext&)
              {
                  // The system is made directly, with no world and no script folder, and only
                  // IsValid is checked.
                  LuaScriptSystem kSystem;
                  return kSystem.IsValid();
              }),
    SweepWith("IScriptSystem::LoadScript",
              [](SweepContext& kContext)
              {
                  // Nothing is loaded beforehand, so the load itself is the step that runs.
                  return WithWorld(kContext, false,
                                   [](LuaWorld&) { return IScriptSystem::LoadScript("door") != nullptr; });
              }),
    SweepWith("IScript::CallFunction",
              [](SweepContext& kContext)
              {
                  return WithWorld(
                      kContext, true,
                      [](LuaWorld& kWorld) {
                          // 7 and acText go to the script's Open as n and who under the format
                          // "is". A first run with "frame0" adds "frame0 7" to the table.
                          return kWorld.spDoor && kWorld.spDoor->CallFunction("Open", "is", 7, kWorld.acText);
                      },
                      [](LuaWorld& kWorld) { kWorld.Fresh("frame"); });
              }),
    SweepWith("IScript::CallFunction of a missing function",
              [](SweepContext& kContext)
              {
                  // The row succeeds when the call fails: a name such as "Missing0" names no
                  // function in door.lua, and a fresh name each run keeps the lookup text new.
                  return WithWorld(
                      kContext, true,
                      [](LuaWorld& kWorld)
                      { return kWorld.spDoor && !kWorld.spDoor->CallFunction(kWorld.acText, ""); },
                      [](LuaWorld& kWorld) { kWorld.Fresh("Missing"); });
              }),
    SweepWith("korvo.schedule from a script",
              [](SweepContext& kContext)
              {
                  // The reset empties the scheduler, so each run of Plan schedules into a queue
                  // with nothing left over from an earlier run.
                  return WithWorld(
                      kContext, true,
                      [](LuaWorld& kWorld)
                      { return kWorld.spDoor && kWorld.spDoor->CallFunction("Plan", ""); },
                      [](LuaWorld&) { ScriptScheduler::Clear(); });
              }),
};
} // namespace

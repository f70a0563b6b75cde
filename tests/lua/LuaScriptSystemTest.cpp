/*
 * Exercises LuaScriptSystem end to end: each test writes Lua sources into a scratch folder or a
 * zip pack, loads them through IScriptSystem, calls their functions with format strings and
 * compares the log entries the capturing logger recorded. The fixture sets game time, the script
 * directory and a fresh system in SetUp. TearDown undoes these in a fixed order (scheduler,
 * system, pack files, directory, statistics) and then checks that no IScript object is still
 * alive. The tests cover caching by name, pack archives, reloads, cross-script scheduling and
 * saved schedules, error containment under instruction and memory limits, the sandbox, statistics,
 * lazy loading, concurrent use and scripts outliving their system.
 */
#include "support/CapturingLogger.h"
#include "support/ScheduleStream.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <LuaScriptSystem.h>
#include <PackFileManager.h>
#include <ScriptScheduler.h>
#include <TimeServer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Fixture holding one scratch folder and one LuaScriptSystem per test; deriving from
// CapturingLoggerTest lets every test read back what scripts and the system logged.
class LuaScriptSystemTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        TimeServer::SetGameTime(0.0f);
        // The directory is set before the system is built and points into the scratch folder, so
        // each LoadScript name is looked up as scripts/<name>.lua there; the missing-file messages
        // later join it with a backslash and the file name.
        IScriptSystem::SetScriptDirectory((m_kFolder / "scripts").c_str());
        m_pkSystem = std::make_unique<LuaScriptSystem>();
        ASSERT_TRUE(m_pkSystem->IsValid());
        // other0 to other2 are written for every test; the threading test loads and reloads them
        // by thread index.
        for (const char* pcName : {"other0.lua", "other1.lua", "other2.lua"})
            m_kFolder.Write(std::string("scripts/") + pcName, "function F() end\n");
    }
    void TearDown() override
    {
        // Scheduler first, then the system, then archives and global settings, so that by the leak
        // check every script created in the test has been let go; a NiPointer still held anywhere
        // would make the count non-zero.
        ScriptScheduler::Shutdown();
        m_pkSystem.reset();
        PackFileManager::ClosePackFiles();
        IScriptSystem::SetScriptDirectory("");
        IScriptSystem::ClearStats();
        // Game time and statistics are static state shared by all tests, so they are put back to
        // zero for the next one.
        TimeServer::SetGameTime(0.0f);
        EXPECT_EQ(IScript::GetObjectCount(), 0u) << "scripts leaked";
        CapturingLoggerTest::TearDown();
    }

    void WriteScript(const std::string& kName, const std::string& kSource)
    {
        m_kFolder.Write("scripts/" + kName, kSource);
    }

    NiPointer<IScript> Load(const char* pcName)
    {
        // EXPECT rather than ASSERT lets the helper report the name and still return, so the
        // result may be null and callers that must dereference it assert on their own.
        NiPointer<IScript> spScript = IScriptSystem::LoadScript(pcName);
        EXPECT_NE(spScript, nullptr) << pcName;
        return spScript;
    }

    // The messages of the script log, texts only.
    std::vector<std::string> ScriptLog() const
    {
        std::vector<std::string> kTexts;
        for (const LogEntry& kEntry : GetEntries())
        {
            // Only entries with id 5 are kept; the Info and Error entries expected elsewhere in
            // this file use the same id.
            if (kEntry.uiId == 5)
                kTexts.push_back(kEntry.kText);
        }
        return kTexts;
    }

    ScratchFolder m_kFolder;
    std::unique_ptr<LuaScriptSystem> m_pkSystem;
};

TEST_F(LuaScriptSystemTest, CallsFunctionsWithTheFormattedArguments)
{
    WriteScript(
        "door.lua",
        "function Open(n) korvo.log(1, 'open ' .. n) end\n"
        "function Mixed(i, s, f, b) korvo.log(2, string.format('%d %s %.2f %s', i, s, f, tostring(b))) end\n"
        "print('loaded', 1)\n");
    NiPointer<IScript> spDoor = Load("door");
    EXPECT_STREQ(spDoor->GetName(), "door");
    EXPECT_STREQ(spDoor->GetOriginalName(), "door");
    EXPECT_TRUE(spDoor->CallFunction("Open", "i", 7));
    // Each format letter takes one argument in order: i gets -3, s gets "two", f gets 2.5, which
    // %.2f prints as 2.50, and b gets 1, which tostring turns into true.
    EXPECT_TRUE(spDoor->CallFunction("Mixed", "isfb", -3, "two", 2.5, 1));
    // The print entry comes first because the file body runs while loading; it is logged at level
    // 2 with its arguments joined by a tab, while korvo.log uses its first argument as the level
    // and a newline is appended.
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(5, 2, "loaded\t1\n"), Info(5, 1, "open 7\n"),
                                                   Info(5, 2, "-3 two 2.50 true\n")}));
    // Scripts are cached by the exact name given: "door" yields the same object, while "door.lua"
    // yields a separate script.
    EXPECT_EQ(IScriptSystem::LoadScript("door"), spDoor) << "a loaded script is handed out again";
    NiPointer<IScript> spSecond = IScriptSystem::LoadScript("door.lua");
    EXPECT_NE(spSecond, nullptr);
    EXPECT_NE(spSecond, spDoor) << "another name is another script";
}

TEST_F(LuaScriptSystemTest, LoadsScriptsFromPackArchives)
{
    ZipWriter kZip;
    // The script exists only inside the deflated archive and the next checks confirm nothing is on
    // disk, so a successful load has to come from the pack.
    kZip.AddDeflated("scripts/packed.lua", "function Run(n) korvo.log(0, 'packed ' .. n) end\n");
    const std::string kArchive = m_kFolder.Write("data.kvf", kZip.Build());
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    EXPECT_FALSE(m_kFolder.Exists("scripts/packed.lua"));
    // Drops whatever registering the archive logged, so only the script's own line is compared.
    GetLogger().Clear();

    NiPointer<IScript> spScript = Load("packed");
    ASSERT_NE(spScript, nullptr);
    EXPECT_TRUE(spScript->CallFunction("Run", "i", 3));
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"packed 3\n"});
}

TEST_F(LuaScriptSystemTest, ReloadRunsTheChangedFileAndKeepsTheOldOnFailure)
{
    WriteScript("lamp.lua", "function State() korvo.log(1, 'one') end\nfunction Gone() end\n");
    NiPointer<IScript> spLamp = Load("lamp");
    EXPECT_TRUE(spLamp->CallFunction("State", ""));
    WriteScript("lamp.lua", "function State() korvo.log(1, 'two') end\n");
    // The reload swaps the whole environment of the same IScript object: State now logs two, and
    // Gone, absent from the new file, is reported as missing.
    EXPECT_TRUE(IScriptSystem::ReloadScript("lamp"));
    EXPECT_TRUE(spLamp->CallFunction("State", ""));
    EXPECT_FALSE(spLamp->CallFunction("Gone", "")) << "the new file replaced the whole environment";
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"one\n", "two\n",
                                                     "LuaScript lamp, function Gone: no such function\n"}));

    // The missing ')' makes this reload fail; ReloadAllScripts logs the parse error and a failure
    // line, and the script keeps the previous version, so State still logs two.
    WriteScript("lamp.lua", "function State( korvo.log(1, 'three') end\n");
    GetLogger().Clear();
    IScriptSystem::ReloadAllScripts();
    EXPECT_TRUE(spLamp->CallFunction("State", ""));
    EXPECT_EQ(ScriptLog(),
              (std::vector<std::string>{"Begin reloading all scripts\n",
                                        "LuaScript lamp: lamp.lua:1: ')' expected near '.'\n",
                                        "\tScript lamp failed to reload\n", "Reload finished\n", "two\n"}));
}

TEST_F(LuaScriptSystemTest, ScriptsScheduleEachOther)
{
    // The fourth argument of korvo.schedule names the target script; Self is scheduled without it
    // and runs in b, the script that scheduled it.
    WriteScript("a.lua", "function Start(n) korvo.schedule('Ping', n, korvo.gametime() + 1, 'b') end\n"
                         "function Pong(n) korvo.log(1, 'pong ' .. n .. ' at ' .. korvo.gametime()) end\n");
    WriteScript("b.lua", "function Ping(n)\n"
                         "  korvo.log(1, 'ping ' .. n .. ' at ' .. korvo.gametime())\n"
                         "  korvo.schedule('Pong', n + 1, korvo.gametime() + 1, 'a')\n"
                         "  korvo.schedule('Self', 0, korvo.gametime())\n"
                         "end\n"
                         "function Self() korvo.log(1, 'self') end\n");
    NiPointer<IScript> spA = Load("a");
    ASSERT_TRUE(spA->CallFunction("Start", "i", 1));
    // b was never loaded directly, so finding it here shows the scheduling call loaded it.
    EXPECT_TRUE(IScriptSystem::GetSingleton()->DoLoadScript("b") != nullptr) << "loaded by the schedule";
    // At 1.0 Ping(1) logs and schedules Pong(2) in a for 2.0 and Self for 1.0, which is already
    // due and is logged before Pong; at 2.0 Pong logs "pong 2 at 2.0".
    for (float fTime : {1.0f, 2.0f})
    {
        TimeServer::SetGameTime(fTime);
        ScriptScheduler::Update(fTime);
    }
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"ping 1 at 1.0\n", "self\n", "pong 2 at 2.0\n"}));
}

TEST_F(LuaScriptSystemTest, SavedScheduleFindsScriptsByTheirOriginalNames)
{
    WriteScript("guard.lua", "function Patrol(n) korvo.log(1, 'patrol ' .. n) end\n");
    std::string kRecord;
    {
        // Loaded under the instance name guard#1 with original name guard; the record is saved
        // inside this block, so leaving it releases the test's last reference to the script.
        NiPointer<IScript> spGuard = IScriptSystem::LoadScript("guard#1", "guard");
        ASSERT_NE(spGuard, nullptr);
        EXPECT_STREQ(spGuard->GetOriginalName(), "guard");
        ASSERT_TRUE(ScriptScheduler::ScheduleScript(spGuard, "Patrol", 4, 2.0f));
        kRecord = SaveScheduleRecord();
    }
    // With the scheduler and system gone, the zero object count proves that nothing but the saved
    // record carries the schedule across.
    ScriptScheduler::Shutdown();
    m_pkSystem.reset();
    ASSERT_EQ(IScript::GetObjectCount(), 0u);
    m_pkSystem = std::make_unique<LuaScriptSystem>();

    // No guard#1.lua exists, so applying the record can only find the script through its original
    // name; Update at 2.0 reaches the saved due time.
    ASSERT_TRUE(LoadScheduleRecord(kRecord));
    ScriptScheduler::ApplyStreamedSchedule();
    GetLogger().Clear();
    ScriptScheduler::Update(2.0f);
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"patrol 4\n"});
}

TEST_F(LuaScriptSystemTest, ErrorsAreLoggedAndTheSystemGoesOn)
{
    WriteScript("bad.lua",
                "function Fail() error('boom') end\n"
                "function Add(n) return n + {} end\n"
                "function WrongSchedule() korvo.schedule(nil, 1, 2) end\n"
                "function Loop() while true do end end\n"
                "function Stubborn() while true do pcall(function() while true do end end) end end\n"
                "function Hog() local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end end\n"
                "function Fine() korvo.log(1, 'fine') end\n");
    WriteScript("syntax.lua", "function (\n");
    WriteScript("binary.lua", "\x1bLua\x54\x00");
    // Limits for this test: 100000 instructions per call and 4 * 1024 * 1024 = 4194304 bytes.
    m_pkSystem->SetInstructionBudget(100000);
    m_pkSystem->SetMemoryLimit(4u * 1024u * 1024u);
    NiPointer<IScript> spBad = Load("bad");
    struct Case
    {
        const char* pcFunction;
        const char* pcFormat;
        std::string kMessage;
    } kCases[] = {
        {"Fail", "", "LuaScript bad, function Fail: bad.lua:1: boom\n"},
        {"Add", "i",
         "LuaScript bad, function Add: bad.lua:2: attempt to perform arithmetic on a table value\n"},
        {"WrongSchedule", "",
         "LuaScript bad, function WrongSchedule: bad.lua:3: bad argument #1 to 'schedule' (string expected, "
         "got nil)\n"},
        {"Missing", "", "LuaScript bad, function Missing: no such function\n"},
        {"Fine", "x", "LuaScript bad, function Fine: unknown format x\n"},
        {"Loop", "", "LuaScript bad, function Loop: instruction budget of 100000 exceeded\n"},
        {"Stubborn", "", "LuaScript bad, function Stubborn: instruction budget of 100000 exceeded\n"},
        {"Hog", "", "LuaScript bad, function Hog: not enough memory\n"},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcFunction);
        GetLogger().Clear();
        // Every case gets 1 as its only extra argument: an empty format ignores it, "i" passes it
        // to Add, and the unknown letter x makes Fine fail without running.
        EXPECT_FALSE(spBad->CallFunction(kCase.pcFunction, kCase.pcFormat, 1));
        EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Error(5, 0, kCase.kMessage)});
        GetLogger().Clear();
        // After each failure Fine must still succeed, so neither an endless pcall loop nor an
        // exhausted allocation leaves the state unusable; memory is checked to be back under the
        // limit after the loop.
        EXPECT_TRUE(spBad->CallFunction("Fine", ""));
        EXPECT_EQ(ScriptLog(), std::vector<std::string>{"fine\n"});
    }
    EXPECT_LT(m_pkSystem->GetMemoryInUse(), 4u * 1024u * 1024u);

    GetLogger().Clear();
    // Each failed load returns null and logs exactly one line: the parse error with the chunk
    // position, the refusal of a binary chunk in text-only mode, and the unreadable path built
    // from the script directory.
    EXPECT_EQ(IScriptSystem::LoadScript("syntax"), nullptr);
    EXPECT_EQ(IScriptSystem::LoadScript("binary"), nullptr);
    EXPECT_EQ(IScriptSystem::LoadScript("missing"), nullptr);
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{
                               "LuaScript syntax: syntax.lua:1: <name> expected near '('\n",
                               "LuaScript binary: attempt to load a binary chunk (mode is 't')\n",
                               std::string("LuaScript missing: cannot read ") +
                                   IScriptSystem::GetScriptDirectory() + std::string("\\missing.lua\n")}));
}

// Counting every instruction slows Lua down, so large budgets are counted from the moment the watchdog finds
// a call still running: runaway calls, coroutines and files are stopped all the same.
TEST_F(LuaScriptSystemTest, LargeBudgetsStopRunawayScriptsOnceTheWatchdogStepsIn)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer holds the watchdog's signal back while Lua loops without calling out";
#endif
    // At LATE_COUNT_BUDGET, whose value the expected message shows as 1000000, counting starts
    // late; one less switches back to counting from the first instruction, as checked at the end.
    m_pkSystem->SetInstructionBudget(LuaScriptSystem::LATE_COUNT_BUDGET);
    ASSERT_FALSE(m_pkSystem->CountsFromFirstInstruction());
    WriteScript("runaway.lua",
                "function Loop() while true do end end\n"
                "function Stubborn() while true do pcall(function() while true do end end) end end\n"
                "function InCoroutine() coroutine.wrap(function() while true do end end)() end\n"
                "function Fine() korvo.log(1, 'fine') end\n");
    WriteScript("endless.lua", "while true do end\n");
    NiPointer<IScript> spScript = Load("runaway");
    const std::string kExceeded = "instruction budget of 1000000 exceeded\n";
    const std::pair<const char*, std::string> kCases[] = {
        {"Loop", "LuaScript runaway, function Loop: " + kExceeded},
        {"Stubborn", "LuaScript runaway, function Stubborn: " + kExceeded},
        {"InCoroutine", "LuaScript runaway, function InCoroutine: runaway.lua:3: " + kExceeded},
    };
    for (const auto& [pcFunction, kMessage] : kCases)
    {
        SCOPED_TRACE(pcFunction);
        GetLogger().Clear();
        EXPECT_FALSE(spScript->CallFunction(pcFunction, ""));
        EXPECT_TRUE(spScript->CallFunction("Fine", ""));
        EXPECT_EQ(ScriptLog(), (std::vector<std::string>{kMessage, "fine\n"}));
    }
    GetLogger().Clear();
    // A runaway loop in a file's top-level code is stopped too, and the load then returns null.
    EXPECT_EQ(IScriptSystem::LoadScript("endless"), nullptr);
    EXPECT_EQ(ScriptLog(), std::vector<std::string>{"LuaScript endless: " + kExceeded});

    m_pkSystem->SetInstructionBudget(LuaScriptSystem::LATE_COUNT_BUDGET - 1);
    EXPECT_TRUE(m_pkSystem->CountsFromFirstInstruction());
}

// Calls run on Lua threads the host keeps values on between calls; a script asking for its running thread
// is answered with the main thread, as when it runs there, and what it does with that leaves calls working.
TEST_F(LuaScriptSystemTest, ScriptsCannotReachTheThreadsCallsRunOn)
{
    WriteScript("sly.lua",
                "function Keep() kept, main = coroutine.running() end\n"
                "function Close(how) korvo.log(1, how .. ' ' .. tostring(main) .. ' ' .. "
                "tostring(pcall(coroutine.close, kept))) end\n"
                "function Resume(how) korvo.log(1, how .. ' ' .. tostring(coroutine.resume(kept))) end\n"
                "function Now() korvo.log(1, 'now ' .. tostring(pcall(coroutine.close, kept))) end\n"
                "function Text(s) korvo.log(1, s) end\n"
                "function Inner() return coroutine.wrap(function() local co, main = coroutine.running() "
                "return main end)() end\n"
                "function F(i) korvo.log(1, 'F ' .. i .. ' ' .. tostring(Inner())) end\n");
    NiPointer<IScript> spScript = Load("sly");
    for (const char* pcBreak : {"Close", "Resume"})
    {
        SCOPED_TRACE(pcBreak);
        EXPECT_TRUE(spScript->CallFunction("F", "i", 1));
        // Keep runs on a host thread, yet coroutine.running reports it as the main thread, which
        // the later "true" in "after true false" shows.
        EXPECT_TRUE(spScript->CallFunction("Keep", ""));
        // A text argument takes the protected way, on the system's main thread.
        EXPECT_TRUE(spScript->CallFunction(pcBreak, "s", "after"));
        EXPECT_TRUE(spScript->CallFunction("F", "i", 2));
    }
    // From a call on the script's own thread the main thread is idle, and closing it does no harm either.
    EXPECT_TRUE(spScript->CallFunction("Now", ""));
    EXPECT_TRUE(spScript->CallFunction("Text", "s", "text"));
    EXPECT_TRUE(spScript->CallFunction("F", "i", 3));
    // Inner always sees false because it asks from inside its own coroutine; closing the kept
    // thread from the main thread fails (false), as does resuming it, while from the script's own
    // thread it succeeds ("now true"), and every later call still works.
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"F 1 false\n", "after true false\n", "F 2 false\n",
                                                     "F 1 false\n", "after false\n", "F 2 false\n",
                                                     "now true\n", "text\n", "F 3 false\n"}));
}

TEST_F(LuaScriptSystemTest, ScriptsRunInASandbox)
{
    WriteScript("probe.lua", R"(
function Probe()
  local names = {'io', 'require', 'dofile', 'loadfile', 'load', 'package', 'debug', 'collectgarbage'}
  for _, name in ipairs(names) do korvo.log(1, name .. ' ' .. type(_ENV[name])) end
  korvo.log(1, 'os.execute ' .. type(os.execute))
  korvo.log(1, 'os.remove ' .. type(os.remove))
  korvo.log(1, 'string.dump ' .. type(string.dump))
  korvo.log(1, 'string metatable ' .. tostring(getmetatable('')))
  korvo.log(1, 'environment metatable ' .. tostring(getmetatable(_ENV)))
  string.upper = nil
  shared = 'probe'
end
)");
    // other checks what probe changed: string.upper is still a function and shared is nil, so each
    // script has its own environment and string table.
    WriteScript("other.lua",
                "function Look() korvo.log(1, type(string.upper) .. ' ' .. tostring(shared)) end\n");
    NiPointer<IScript> spProbe = Load("probe");
    NiPointer<IScript> spOther = Load("other");
    ASSERT_TRUE(spProbe->CallFunction("Probe", ""));
    ASSERT_TRUE(spOther->CallFunction("Look", ""));
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{
                               "io nil\n", "require nil\n", "dofile nil\n", "loadfile nil\n", "load nil\n",
                               "package nil\n", "debug nil\n", "collectgarbage nil\n", "os.execute nil\n",
                               "os.remove nil\n", "string.dump nil\n", "string metatable false\n",
                               "environment metatable false\n", "function nil\n"}));
}

TEST_F(LuaScriptSystemTest, ReportsTimesAndMemory)
{
    IScriptSystem::ClearStats();
    // The watchdog times calls by looking every few milliseconds: this one lasts 100.
    WriteScript("t.lua", "function F(ms) local t = os.clock() while os.clock() - t < ms / 1000 do end end\n");
    NiPointer<IScript> spScript = Load("t");
    // Loading alone must add loading time and none of execution time.
    const std::int64_t iLoading = IScriptSystem::GetStats().loadingTime;
    EXPECT_GT(iLoading, 0);
    EXPECT_EQ(IScriptSystem::GetStats().executionTime, 0);
    // The busy loop lasts 100 ms, long enough for the watchdog's periodic look to record execution
    // time.
    ASSERT_TRUE(spScript->CallFunction("F", "i", 100));
    EXPECT_GT(IScriptSystem::GetStats().executionTime, 0);
    // The system's value is asked for again once the statistics are cleared.
    IScriptSystem::ClearStats();
    // After clearing, systemValue must equal the system's current memory use, which is positive
    // once a script is loaded.
    EXPECT_EQ(IScriptSystem::GetStats().systemValue, static_cast<std::int64_t>(m_pkSystem->GetMemoryInUse()));
    EXPECT_GT(IScriptSystem::GetStats().systemValue, 0);
}

TEST_F(LuaScriptSystemTest, LazyScriptsLoadAtTheirFirstCall)
{
    // Load-immediate is off only around the two loads: the absent file is still reported at once
    // with a null result, while late.lua runs only at its first call, as "running the file" before
    // "F" shows.
    IScriptSystem::SetLoadImmediate(false);
    WriteScript("late.lua", "korvo.log(1, 'running the file')\nfunction F() korvo.log(1, 'F') end\n");
    NiPointer<IScript> spScript = IScriptSystem::LoadScript("late");
    EXPECT_EQ(IScriptSystem::LoadScript("absent"), nullptr);
    IScriptSystem::SetLoadImmediate(true);
    ASSERT_NE(spScript, nullptr);
    EXPECT_FALSE(static_cast<LuaScript*>(spScript.Get())->IsLoaded());
    EXPECT_TRUE(spScript->CallFunction("F", ""));
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{std::string("LuaScript absent: cannot read ") +
                                                         IScriptSystem::GetScriptDirectory() +
                                                         std::string("\\absent.lua\n"),
                                                     "running the file\n", "F\n"}));
}

// The Lua state is shared: calls, loads and reloads from several threads take turns on it.
TEST_F(LuaScriptSystemTest, ThreadsTakeTurnsOnTheLuaState)
{
    Logger::SetLogLevel(0);
    WriteScript(
        "count.lua",
        "n = 0\nfunction Add(k) n = n + k end\nfunction Check(k) if n ~= k then error('lost') end end\n");
    NiPointer<IScript> spCount = Load("count");
    std::atomic<bool> bFailed{false};
    std::vector<std::thread> kThreads;
    for (int iThread = 0; iThread < 3; ++iThread)
    {
        kThreads.emplace_back(
            [&, iThread]
            {
                // Three threads each add 1 three hundred times, so Check(900) raises 'lost' if any
                // increment was lost; loads run at i = 0, 50, ..., 250, and thread 0 reloads
                // other0 at 0, 100 and 200.
                for (int i = 0; i < 300; ++i)
                {
                    if (!spCount->CallFunction("Add", "i", 1))
                        bFailed = true;
                    if (i % 50 == 0 &&
                        !IScriptSystem::LoadScript(("other" + std::to_string(iThread)).c_str()))
                        bFailed = true;
                    if (iThread == 0 && i % 100 == 0)
                        IScriptSystem::ReloadScript(("other" + std::to_string(iThread)).c_str());
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_FALSE(bFailed);
    EXPECT_TRUE(spCount->CallFunction("Check", "i", 900));
}

TEST_F(LuaScriptSystemTest, ScriptsOutlivingTheSystemRefuseCalls)
{
    WriteScript("s.lua", "function F() end\n");
    NiPointer<IScript> spScript = Load("s");
    // The script outlives its system: the call fails with one error entry, and Reload fails
    // without logging anything further.
    m_pkSystem.reset();
    GetLogger().Clear();
    EXPECT_FALSE(spScript->CallFunction("F", ""));
    EXPECT_FALSE(spScript->Reload());
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(5, 0, "LuaScript s, function F: the script system is gone\n")});
}
} // namespace

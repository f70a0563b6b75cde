/*
 * Tests ScriptScheduler's static schedule, ms_ScheduledScripts, which keeps requests ordered by
 * time and, for equal times, by arrival. ScheduleScript replaces an earlier request for the same
 * script object and function, RemoveScheduledScript drops one, and Update runs every request that
 * is due. CallLog records the calls that FakeScript objects receive, and Pending renders the list
 * so it can be compared. Save and load go through a byte record into ms_StreamedSchedule, and only
 * ApplyStreamedSchedule turns that back into pending requests, by loading scripts through a
 * FakeScriptSystem. The fixture resets the game time and, on teardown, shuts the scheduler down
 * and checks that no IScript object is left.
 */
#include "support/CapturingLogger.h"
#include "support/FakeScriptSystem.h"
#include "support/ScheduleStream.h"

#include <ScriptScheduler.h>
#include <TimeServer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Calls in the order they ran, as "script.function(argument)".
class CallLog
{
public:
    // Without an original name, the display name is used for both.
    NiPointer<FakeScript> Make(const char* pcName, const char* pcOriginalName = nullptr)
    {
        NiPointer<FakeScript> spScript = new FakeScript(pcName, pcOriginalName ? pcOriginalName : pcName);
        Watch(spScript);
        return spScript;
    }
    void Watch(FakeScript* pkScript)
    {
        // Each call is logged as "name.function(argument)". If the format is not "i", an extra
        // "bad format" entry is added so that comparisons fail. The call is then passed to the
        // test's own OnCall, if one is set.
        pkScript->OnCall = [this](FakeScript& kScript, const FakeCall& kCall)
        {
            m_kCalls.push_back(std::string(kScript.GetName()) + "." + kCall.kFunction + "(" +
                               std::to_string(kCall.iArgument) + ")");
            if (kCall.kFormat != "i")
                m_kCalls.push_back("bad format " + kCall.kFormat);
            if (OnCall)
                OnCall(kScript, kCall);
        };
    }
    // Returns the calls logged so far and leaves the log empty.
    std::vector<std::string> Take() { return std::exchange(m_kCalls, {}); }

    std::function<void(FakeScript&, const FakeCall&)> OnCall;

private:
    std::vector<std::string> m_kCalls;
};

std::vector<std::string> Pending()
{
    std::vector<std::string> kEntries;
    // Walks the list from head to tail, so the vector shows the order in which Update would run
    // the requests. %g prints 2.0 as "2" and 2.5 as "2.5".
    for (NiTListIterator kPos = ScriptScheduler::ms_ScheduledScripts.GetHeadPos(); kPos;)
    {
        const ScriptScheduler::ScheduledScript& kEntry = ScriptScheduler::ms_ScheduledScripts.GetNext(kPos);
        char acTime[32];
        std::snprintf(acTime, sizeof(acTime), "%g", kEntry.time);
        kEntries.push_back(std::string(kEntry.script->GetName()) + "." + kEntry.function + "(" +
                           std::to_string(kEntry.argument) + ")@" + acTime);
    }
    return kEntries;
}

class ScriptSchedulerTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        // Starting from game time 0 gives the warning about times before now a known reference
        // point.
        TimeServer::SetGameTime(0.0f);
    }
    void TearDown() override
    {
        // The scheduler's references are released first, then the system, so that the object count
        // below can reach zero.
        ScriptScheduler::Shutdown();
        m_pkSystem.reset();
        TimeServer::SetGameTime(0.0f);
        EXPECT_EQ(IScript::GetObjectCount(), 0u) << "scripts leaked";
        CapturingLoggerTest::TearDown();
    }

    FakeScriptSystem& MakeSystem()
    {
        m_pkSystem = std::make_unique<FakeScriptSystem>();
        return *m_pkSystem;
    }

    CallLog m_kLog;
    std::unique_ptr<FakeScriptSystem> m_pkSystem;
};

TEST_F(ScriptSchedulerTest, RunsDueRequestsByTimeThenArrival)
{
    NiPointer<FakeScript> spA = m_kLog.Make("a");
    NiPointer<FakeScript> spB = m_kLog.Make("b");
    // Scheduled out of order on purpose. The three requests at 2.0 must keep the order in which
    // they were made.
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "late", 1, 3.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "first", 2, 2.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spB, "second", 3, 2.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spB, "early", 4, 1.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "third", 5, 2.0f));
    EXPECT_EQ(Pending(), (std::vector<std::string>{"b.early(4)@1", "a.first(2)@2", "b.second(3)@2",
                                                   "a.third(5)@2", "a.late(1)@3"}));

    ScriptScheduler::Update(0.5f);
    EXPECT_TRUE(m_kLog.Take().empty());
    // Update runs every request whose time is at or before the given time, so those at exactly 2.0
    // run too.
    ScriptScheduler::Update(2.0f);
    EXPECT_EQ(m_kLog.Take(),
              (std::vector<std::string>{"b.early(4)", "a.first(2)", "b.second(3)", "a.third(5)"}));
    EXPECT_EQ(Pending(), std::vector<std::string>{"a.late(1)@3"});
    ScriptScheduler::Update(100.0f);
    EXPECT_EQ(m_kLog.Take(), std::vector<std::string>{"a.late(1)"});
    EXPECT_TRUE(ScriptScheduler::ms_ScheduledScripts.IsEmpty());
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(ScriptSchedulerTest, NewestRequestOfAScriptObjectForAFunctionWins)
{
    NiPointer<FakeScript> spA = m_kLog.Make("a");
    // Replacement is keyed on the object, not the name, so the twin's request for f survives.
    NiPointer<FakeScript> spTwin = m_kLog.Make("a"); // same name, another object
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "f", 1, 5.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "g", 2, 6.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spTwin, "f", 3, 7.0f));
    // This replaces spA's f at 5 with f at 8. Only the earlier request with the same object and
    // function goes; g stays.
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "f", 4, 8.0f));
    EXPECT_EQ(Pending(), (std::vector<std::string>{"a.g(2)@6", "a.f(3)@7", "a.f(4)@8"}));
    EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetHead()->script.Get(), spA.Get());
    EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetTail()->script.Get(), spA.Get());
}

TEST_F(ScriptSchedulerTest, RemovesFirstMatchByObjectOrExactName)
{
    NiPointer<FakeScript> spA = m_kLog.Make("Door");
    NiPointer<FakeScript> spTwin = m_kLog.Make("Door");
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "Open", 1, 1.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spTwin, "Open", 2, 2.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "Close", 3, 3.0f));

    // Removal by name compares script and function names exactly, with case counting.
    EXPECT_FALSE(ScriptScheduler::RemoveScheduledScript("door", "Open"));
    EXPECT_FALSE(ScriptScheduler::RemoveScheduledScript("Door", "open"));
    // Both pending Open requests belong to a script named Door. Only the first in list order,
    // spA's at time 1, is removed.
    EXPECT_TRUE(ScriptScheduler::RemoveScheduledScript("Door", "Open"));
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Door.Open(2)@2", "Door.Close(3)@3"}));
    // spA has no Open left, so removal by object fails even though the twin still has one.
    EXPECT_FALSE(ScriptScheduler::RemoveScheduledScript(spA, "Open"));
    EXPECT_TRUE(ScriptScheduler::RemoveScheduledScript(spTwin, "Open"));
    EXPECT_TRUE(ScriptScheduler::RemoveScheduledScript(spA, "Close"));
    EXPECT_TRUE(ScriptScheduler::ms_ScheduledScripts.IsEmpty());
}

TEST_F(ScriptSchedulerTest, RefusesInvalidRequests)
{
    NiPointer<FakeScript> spA = m_kLog.Make("a");
    // 62 characters is the longest accepted name. A byte of 0x80 or above is refused within the
    // first eight bytes but accepted at the ninth.
    const std::string kInvalid = "ScheduleScript: the function-name is not a valid string\n";
    const std::string k62(62, 'f');
    const std::string k63(63, 'f');
    struct Case
    {
        const char* pcLabel;
        IScript* pkScript;
        const char* pcFunction;
        float fTime;
        bool bAccepted;
        std::string kError;
    } kCases[] = {
        {"null name", spA, nullptr, 1.0f, false, kInvalid},
        {"empty name", spA, "", 1.0f, false, kInvalid},
        {"high first byte", spA, "\xE4nder", 1.0f, false, kInvalid},
        {"high eighth byte", spA, "abcdefg\xE4", 1.0f, false, kInvalid},
        {"high ninth byte", spA, "abcdefgh\xE4", 1.0f, true, ""},
        {"62 characters", spA, k62.c_str(), 1.0f, true, ""},
        {"63 characters", spA, k63.c_str(), 1.0f, false,
         "ScheduleScript: the function-name \"" + k63 + "\" is longer than 62 characters\n"},
        {"no script", nullptr, "f", 1.0f, false, "ScheduleScript: no script for the function \"f\"\n"},
        {"time not a number", spA, "nan", std::nanf(""), false,
         "ScheduleScript: the time for the function \"nan\" is not a number\n"},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcLabel);
        GetLogger().Clear();
        // Each case starts from an empty schedule and an empty log, so the size and message checks
        // see only this case.
        ScriptScheduler::Clear();
        EXPECT_EQ(ScriptScheduler::ScheduleScript(kCase.pkScript, kCase.pcFunction, 0, kCase.fTime),
                  kCase.bAccepted);
        EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetSize(), kCase.bAccepted ? 1u : 0u);
        if (kCase.bAccepted)
            EXPECT_TRUE(GetEntries().empty());
        else
            EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Error(0, 0, kCase.kError)});
    }
    // A 62-character name is passed on whole when the call is made.
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, k62.c_str(), 0, 1.0f));
    ScriptScheduler::Update(1.0f);
    EXPECT_EQ(m_kLog.Take(), std::vector<std::string>{"a." + k62 + "(0)"})
        << "the whole name reaches the script";
}

TEST_F(ScriptSchedulerTest, TimeBeforeNowIsAcceptedWithWarning)
{
    NiPointer<FakeScript> spA = m_kLog.Make("Lamp");
    TimeServer::SetGameTime(10.0f);
    // A time equal to the current game time is accepted without a warning.
    EXPECT_TRUE(ScriptScheduler::ScheduleScript(spA, "On", 0, 10.0f));
    EXPECT_TRUE(GetEntries().empty());
    // An earlier time is still accepted, but it logs a warning.
    EXPECT_TRUE(ScriptScheduler::ScheduleScript(spA, "Off", 0, 9.5f));
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Warning(5, 1, "Tried to add script \"Lamp\" with a time before now!\n")});
    EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetSize(), 2u);
}

TEST_F(ScriptSchedulerTest, CalledFunctionsChangeTheScheduleOfTheSameUpdate)
{
    NiPointer<FakeScript> spA = m_kLog.Make("a");
    NiPointer<FakeScript> spB = m_kLog.Make("b");
    // Runs inside Update. "spawn" finds two requests left, which shows its own request was removed
    // before the call. It adds one request that is already due, adds one for later, and cancels
    // b's request. "again" schedules itself for 2.5, past this update, so it does not run again
    // now.
    m_kLog.OnCall = [&](FakeScript& kScript, const FakeCall& kCall)
    {
        if (kCall.kFunction == "spawn")
        {
            EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetSize(), 2u) << "its own request is gone";
            ScriptScheduler::ScheduleScript(&kScript, "now", 7, 1.0f);
            ScriptScheduler::ScheduleScript(&kScript, "later", 8, 3.0f);
            ScriptScheduler::RemoveScheduledScript(spB, "cancelled");
        }
        if (kCall.kFunction == "again")
            ScriptScheduler::ScheduleScript(&kScript, "again", kCall.iArgument + 1, 2.5f);
    };
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spA, "spawn", 0, 1.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spB, "cancelled", 0, 1.5f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spB, "again", 0, 2.0f));
    ScriptScheduler::Update(2.0f);
    // "now" at 1.0 runs in this same update, and "cancelled" never runs.
    EXPECT_EQ(m_kLog.Take(), (std::vector<std::string>{"a.spawn(0)", "a.now(7)", "b.again(0)"}));
    EXPECT_EQ(Pending(), (std::vector<std::string>{"b.again(1)@2.5", "a.later(8)@3"}));
}

TEST_F(ScriptSchedulerTest, PendingRequestsKeepTheirScriptsAlive)
{
    // Only the schedule holds these scripts, so the object count shows when the scheduler releases
    // them.
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(new FakeScript("kept", "kept"), "f", 0, 1.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(new FakeScript("dropped", "dropped"), "f", 0, 2.0f));
    EXPECT_EQ(IScript::GetObjectCount(), 2u);
    // Logging is attached only to the head script, "kept" at time 1.
    m_kLog.Watch(static_cast<FakeScript*>(ScriptScheduler::ms_ScheduledScripts.GetHead()->script.Get()));
    ScriptScheduler::Update(1.0f);
    EXPECT_EQ(m_kLog.Take(), std::vector<std::string>{"kept.f(0)"});
    // The script is released once its request has run and left the list.
    EXPECT_EQ(IScript::GetObjectCount(), 1u) << "released after its call";
    ScriptScheduler::Clear();
    EXPECT_EQ(IScript::GetObjectCount(), 0u);
    // Clearing releases the last script, and the log records that all IScript objects are gone.
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 3, "\n--> All IScript deleted\n\n")});
}

TEST_F(ScriptSchedulerTest, SchedulingByNameLoadsThroughTheSystem)
{
    // Scheduling by name needs a script system and fails without one.
    EXPECT_FALSE(ScriptScheduler::ScheduleScript("door", "Open", 1, 1.0f)) << "no system";
    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeLoadable("door");
    EXPECT_FALSE(ScriptScheduler::ScheduleScript("window", "Open", 1, 1.0f));
    EXPECT_TRUE(ScriptScheduler::ScheduleScript("door", "Open", 1, 1.0f));
    // The system gives back the same object for "door", so the second request replaces the first.
    EXPECT_TRUE(ScriptScheduler::ScheduleScript("door", "Open", 2, 2.0f)) << "the same object: replaced";
    EXPECT_EQ(Pending(), std::vector<std::string>{"door.Open(2)@2"});
    // Each scheduling by name asks the system again, including the name it cannot load.
    EXPECT_EQ(kSystem.GetLoadRequests(), (std::vector<std::string>{"window", "door", "door"}));
    // A count of 1 means that the schedule holds the only reference.
    EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetHead()->script->GetRefCount(), 1u);
    EXPECT_TRUE(GetEntries().empty());
}

// The index beside the list must give exactly the order and replacements of a plain walk.
TEST_F(ScriptSchedulerTest, MatchesAPlainListUnderRandomUse)
{
    struct Model
    {
        IScript* pkScript;
        std::string kFunction;
        int iArgument;
        float fTime;
    };
    std::vector<Model> kModel;
    std::vector<NiPointer<FakeScript>> kScripts;
    for (const char* pcName : {"s0", "s1", "s2"})
        kScripts.push_back(m_kLog.Make(pcName));
    std::mt19937 kRandom(12345);
    std::vector<std::string> kExpectedCalls;
    for (int i = 0; i < 3000; ++i)
    {
        const int iAction = static_cast<int>(kRandom() % 10);
        IScript* pkScript = kScripts[kRandom() % kScripts.size()];
        const std::string kFunction = "f" + std::to_string(kRandom() % 6);
        if (iAction < 6)
        {
            // Times are multiples of 0.5 up to 19.5. Some fall before now, so warnings may be
            // logged; this test does not check the log.
            const float fTime = static_cast<float>(kRandom() % 40) * 0.5f;
            ASSERT_TRUE(ScriptScheduler::ScheduleScript(pkScript, kFunction.c_str(), i, fTime));
            kModel.erase(std::remove_if(kModel.begin(), kModel.end(),
                                        [&](const Model& kEntry) {
                                            return kEntry.pkScript == pkScript &&
                                                   kEntry.kFunction == kFunction;
                                        }),
                         kModel.end());
            // Inserting before the first entry with a strictly greater time puts a new request
            // after every earlier one with the same time, as the scheduler must.
            auto kAt = std::find_if(kModel.begin(), kModel.end(),
                                    [&](const Model& kEntry) { return kEntry.fTime > fTime; });
            kModel.insert(kAt, Model{pkScript, kFunction, i, fTime});
        }
        else if (iAction < 8)
        {
            auto kAt = std::find_if(kModel.begin(), kModel.end(),
                                    [&](const Model& kEntry)
                                    { return kEntry.pkScript == pkScript && kEntry.kFunction == kFunction; });
            EXPECT_EQ(ScriptScheduler::RemoveScheduledScript(pkScript, kFunction.c_str()),
                      kAt != kModel.end());
            if (kAt != kModel.end())
                kModel.erase(kAt);
        }
        else
        {
            // Update times are multiples of 0.25 up to 9.75 and can go backward. The model runs
            // every entry at the front whose time is at or before the given time.
            const float fTime = static_cast<float>(kRandom() % 40) * 0.25f;
            ScriptScheduler::Update(fTime);
            while (!kModel.empty() && kModel.front().fTime <= fTime)
            {
                kExpectedCalls.push_back(std::string(kModel.front().pkScript->GetName()) + "." +
                                         kModel.front().kFunction + "(" +
                                         std::to_string(kModel.front().iArgument) + ")");
                kModel.erase(kModel.begin());
            }
            ASSERT_EQ(m_kLog.Take(), kExpectedCalls);
            kExpectedCalls.clear();
        }
    }
    std::vector<std::string> kExpected;
    for (const Model& kEntry : kModel)
    {
        char acTime[32];
        std::snprintf(acTime, sizeof(acTime), "%g", kEntry.fTime);
        kExpected.push_back(std::string(kEntry.pkScript->GetName()) + "." + kEntry.kFunction + "(" +
                            std::to_string(kEntry.iArgument) + ")@" + acTime);
    }
    EXPECT_EQ(Pending(), kExpected);
}

std::string U16(unsigned int uiValue)
{
    // Two bytes, low byte first: 261 becomes 05 01.
    return std::string{static_cast<char>(uiValue & 0xFF), static_cast<char>(uiValue >> 8)};
}

std::string I32(std::uint32_t uiValue)
{
    // The low 16 bits are written first, so 70000 (0x00011170) becomes 70 11 01 00.
    return U16(uiValue & 0xFFFF) + U16(uiValue >> 16);
}

std::string F32(float fValue)
{
    // The float's raw bits are copied, which gives its IEEE bit pattern in little-endian order.
    std::uint32_t uiBits;
    std::memcpy(&uiBits, &fValue, 4);
    return I32(uiBits);
}

std::string Text(const std::string& kText)
{
    // The length counts the terminating NUL: Text("Open") is 05 00, then "Open", then 00.
    return U16(static_cast<unsigned int>(kText.size() + 1)) + kText + std::string(1, '\0');
}

TEST_F(ScriptSchedulerTest, WritesTheRecordExactly)
{
    NiPointer<FakeScript> spDoor = m_kLog.Make("door#2", "scripts\\door.lua");
    NiPointer<FakeScript> spUnnamed = m_kLog.Make("anon", nullptr);
    // The script made by Make is dropped, and its replacement has no original name and no call
    // logging.
    spUnnamed = new FakeScript("anon", nullptr);
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spDoor, "Open", -2, 1.5f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spUnnamed, "Tick", 70000, 0.25f));
    GetLogger().Clear();

    // A U16 count comes first, then, in list order, each entry's original name, function, argument
    // and time. Tick at 0.25 comes before Open at 1.5. A null original name is written as a zero
    // length with no bytes, and the display names "anon" and "door#2" are never written.
    EXPECT_EQ(SaveScheduleRecord(), U16(2) + U16(0) + Text("Tick") + I32(70000) + F32(0.25f) +
                                        Text("scripts\\door.lua") + Text("Open") +
                                        I32(static_cast<std::uint32_t>(-2)) + F32(1.5f));
    // Each saved entry logs its original name, with "(null)" standing in for the missing one.
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Info(0, 2, "ScriptScheduler: saving 2 scripts\n"),
                                     Info(0, 2, "\t(null)\n"), Info(0, 2, "\tscripts\\door.lua\n")}));
    EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetSize(), 2u) << "writing keeps the schedule";
}

TEST_F(ScriptSchedulerTest, EmptyScheduleRoundTrips)
{
    // An empty schedule is just a count of zero.
    EXPECT_EQ(SaveScheduleRecord(), std::string(2, '\0'));
    EXPECT_TRUE(LoadScheduleRecord(std::string(2, '\0')));
    EXPECT_TRUE(ScriptScheduler::ms_StreamedSchedule.IsEmpty());
    // Applying an empty stream logs that it schedules 0 scripts.
    ScriptScheduler::ApplyStreamedSchedule();
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(0, 2, "ScriptScheduler: saving 0 scripts\n"),
                                                   Info(0, 2, "ScriptScheduler: scheduling 0 scripts\n")}));
}

// Saved, then everything torn down (schedule, scripts, system), then loaded into a new system: the
// requests come back in order, for the scripts loaded again by their original names.
TEST_F(ScriptSchedulerTest, ScheduleRestoresIntoAFreshState)
{
    std::string kRecord;
    {
        FakeScriptSystem& kSystem = MakeSystem();
        kSystem.MakeLoadable("guard#1", "guard.lua");
        kSystem.MakeLoadable("door", "door.lua");
        // Display names differ from original names here. The record keeps the original names, so
        // after reloading the entries show "guard.lua" and "door.lua".
        ASSERT_TRUE(ScriptScheduler::ScheduleScript("guard#1", "Patrol", 3, 4.0f));
        ASSERT_TRUE(ScriptScheduler::ScheduleScript("door", "Close", 1, 2.0f));
        ASSERT_TRUE(ScriptScheduler::ScheduleScript("door", "Open", 2, 4.0f));
        // "lost.lua" is saved but not made loadable below, so its request does not come back.
        ASSERT_TRUE(ScriptScheduler::ScheduleScript(new FakeScript("lost", "lost.lua"), "Gone", 0, 3.0f));
        kRecord = SaveScheduleRecord();
        ScriptScheduler::Shutdown();
        m_pkSystem.reset();
        ASSERT_EQ(IScript::GetObjectCount(), 0u);
    }

    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeLoadable("guard.lua");
    kSystem.MakeLoadable("door.lua");
    GetLogger().Clear();
    ASSERT_TRUE(LoadScheduleRecord(kRecord));
    EXPECT_TRUE(ScriptScheduler::ms_ScheduledScripts.IsEmpty()) << "reading leaves the schedule alone";
    // The streamed list holds all four saved records, including the one whose script cannot be
    // loaded.
    ASSERT_EQ(ScriptScheduler::ms_StreamedSchedule.GetSize(), 4u);
    ScriptScheduler::ApplyStreamedSchedule();
    EXPECT_TRUE(ScriptScheduler::ms_StreamedSchedule.IsEmpty());
    // "door.lua" is returned as one object for both loads. So Close@2 and Open@4 sit under the
    // same object, with Patrol@4 ahead of Open because it was applied first.
    EXPECT_EQ(Pending(), (std::vector<std::string>{"door.lua.Close(1)@2", "guard.lua.Patrol(3)@4",
                                                   "door.lua.Open(2)@4"}));
    // Scripts are loaded in record order, which was the saved list order: Close@2, Gone@3,
    // Patrol@4, Open@4.
    EXPECT_EQ(kSystem.GetLoadRequests(),
              (std::vector<std::string>{"door.lua", "lost.lua", "guard.lua", "door.lua"}));
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(0, 2, "ScriptScheduler: scheduling 4 scripts\n"),
                                                   Info(0, 2, "\tdoor.lua\n"), Info(0, 2, "\tlost.lua\n"),
                                                   Info(0, 2, "\tguard.lua\n"), Info(0, 2, "\tdoor.lua\n")}));
}

TEST_F(ScriptSchedulerTest, ApplyingJoinsThePendingSchedule)
{
    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeLoadable("door");
    ASSERT_TRUE(ScriptScheduler::ScheduleScript("door", "Open", 1, 5.0f));
    ASSERT_TRUE(ScriptScheduler::ScheduleScript("door", "Close", 2, 6.0f));
    // The streamed "Open" is for the same "door" object, so it replaces the pending Open@5 instead
    // of being added next to it.
    ASSERT_TRUE(LoadScheduleRecord(U16(1) + Text("door") + Text("Open") + I32(9) + F32(7.0f)));
    ScriptScheduler::ApplyStreamedSchedule();
    EXPECT_EQ(Pending(), (std::vector<std::string>{"door.Close(2)@6", "door.Open(9)@7"}));
}

TEST_F(ScriptSchedulerTest, BrokenRecordStopsReadingAndKeepsTheRecordsBefore)
{
    const std::string kGood = Text("a.lua") + Text("F") + I32(1) + F32(1.0f);
    // The limits include the terminating NUL. A name of 259 characters is a 260-byte field and is
    // allowed; a function of 62 characters is a 63-byte field and is allowed.
    const std::string kLongestName(259, 'n');
    const std::string kLongestFunction(62, 'f');
    struct Case
    {
        const char* pcLabel;
        std::string kSecond;
        std::size_t uiRead;
    } kCases[] = {
        {"name of 260 bytes", Text(kLongestName) + Text("G") + I32(2) + F32(2.0f) + kGood, 3},
        {"name of 261 bytes", U16(261) + std::string(261, 'n') + Text("G") + I32(2) + F32(2.0f) + kGood, 1},
        {"function of 63 bytes", Text("b.lua") + Text(kLongestFunction) + I32(2) + F32(2.0f) + kGood, 3},
        {"function of 64 bytes", Text("b.lua") + U16(64) + std::string(64, 'f') + I32(2) + F32(2.0f) + kGood,
         1},
        {"stream ends inside it", Text("b.lua") + Text("G") + U16(0), 1},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcLabel);
        GetLogger().Clear();
        // The count says 3: the first record is good, the second is under test, and the third is
        // good. When the second breaks, reading stops after the first and the call returns false.
        const bool bLoaded = LoadScheduleRecord(U16(3) + kGood + kCase.kSecond);
        ASSERT_EQ(ScriptScheduler::ms_StreamedSchedule.GetSize(), kCase.uiRead);
        EXPECT_EQ(bLoaded, kCase.uiRead == 3);
        const ScriptScheduler::ScheduledScriptSaved& kFirst = *ScriptScheduler::ms_StreamedSchedule.GetHead();
        EXPECT_STREQ(kFirst.scriptName, "a.lua");
        EXPECT_STREQ(kFirst.function, "F");
        EXPECT_EQ(kFirst.argument, 1);
        EXPECT_EQ(kFirst.time, 1.0f);
        if (kCase.uiRead == 3)
        {
            EXPECT_TRUE(GetEntries().empty());
            continue;
        }
        // The error names the position of the broken record and the count from the stream.
        EXPECT_EQ(GetEntries(),
                  std::vector<LogEntry>{Error(
                      0, 0, "ScriptScheduler: script 2 of 3 in the stream is broken, reading stopped\n")});
    }
}

TEST_F(ScriptSchedulerTest, RecordWithoutNameRestoresOnlyWhereTheEmptyNameLoads)
{
    NiPointer<FakeScript> spUnnamed = new FakeScript("anon", nullptr);
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spUnnamed, "Tick", 1, 1.0f));
    const std::string kRecord = SaveScheduleRecord();
    ScriptScheduler::Clear();
    spUnnamed = nullptr;

    FakeScriptSystem& kSystem = MakeSystem();
    // The empty original name is asked for as "", and this system cannot load it yet, so nothing
    // is scheduled.
    ASSERT_TRUE(LoadScheduleRecord(kRecord));
    ScriptScheduler::ApplyStreamedSchedule();
    EXPECT_TRUE(ScriptScheduler::ms_ScheduledScripts.IsEmpty());
    kSystem.MakeLoadable("");
    ASSERT_TRUE(LoadScheduleRecord(kRecord));
    ScriptScheduler::ApplyStreamedSchedule();
    // The script loaded for "" has an empty display name, so the entry shows as ".Tick".
    EXPECT_EQ(Pending(), std::vector<std::string>{".Tick(1)@1"});
    EXPECT_EQ(kSystem.GetLoadRequests(), (std::vector<std::string>{"", ""}));
}
} // namespace

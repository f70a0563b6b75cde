/*
 * Exercises the static front end of IScriptSystem through FakeScriptSystem. The fake becomes the
 * singleton while it exists and records the load requests and stats queries it receives. The front
 * end keeps static state of its own that outlives any one system: the preloaded list, the stats,
 * the switches and the script directory. The fixture therefore clears that state around each test
 * and destroys the system before it. Scripts register in the system's string map and leave it on
 * their own when destroyed. The tests pin down the map's bucket order, key copying, preloading and
 * reloading by name, the shutdown report, directory preloading and concurrent use.
 */
#include "support/CapturingLogger.h"
#include "support/FakeScriptSystem.h"
#include "support/ScratchFolder.h"

#include <IScriptSystem.h>
#include <Path.h>
#include <ScriptScheduler.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Walks the map under its lock, copies the keys out in iteration order and releases the lock
// before returning them; an empty map gives an empty list.
std::vector<std::string> MapWalk(FakeScriptSystem& kSystem)
{
    std::vector<std::string> kKeys;
    const NiTStringPointerMap<IScript*>& kMap = kSystem.LockScriptMap();
    for (NiTMapIterator kPos = kMap.GetFirstPos(); kPos;)
    {
        const char* pcKey;
        IScript* pkScript;
        kMap.GetNext(kPos, pcKey, pkScript);
        kKeys.push_back(pcKey);
    }
    kSystem.UnlockScriptMap();
    return kKeys;
}

class IScriptSystemTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        IScriptSystem::ClearStats();
    }
    void TearDown() override
    {
        // The system goes first, since its destructor logs and empties the preloaded list; the
        // static lists, the schedule and the stats are cleared after it.
        m_pkSystem.reset();
        IScriptSystem::ClearPreloadedScripts();
        ScriptScheduler::Clear();
        IScriptSystem::ClearStats();
        CapturingLoggerTest::TearDown();
    }

    FakeScriptSystem& MakeSystem(bool bCopyKeys = true)
    {
        // Any earlier system is destroyed when the new one replaces it; bCopyKeys chooses whether
        // the map copies its keys or keeps the caller's pointers.
        m_pkSystem = std::make_unique<FakeScriptSystem>(bCopyKeys);
        return *m_pkSystem;
    }

    std::unique_ptr<FakeScriptSystem> m_pkSystem;
};

TEST_F(IScriptSystemTest, FrontEndsWithoutSystemDoNothing)
{
    // Stats set by hand must come back unchanged, since there is no system to ask.
    IScriptSystem::ms_Stats = ScriptStats{4, 5, 6};
    NiPointer<IScript> spHeld = new FakeScript("held", "held");
    ASSERT_TRUE(ScriptScheduler::ScheduleScript(spHeld, "f", 1, 1.0f));

    EXPECT_EQ(IScriptSystem::GetSingleton(), nullptr);
    EXPECT_EQ(IScriptSystem::LoadScript("a"), nullptr);
    EXPECT_EQ(IScriptSystem::LoadScript("a", "b"), nullptr);
    EXPECT_FALSE(IScriptSystem::ReloadScript("a"));
    EXPECT_FALSE(IScriptSystem::PreloadScript("a"));
    EXPECT_FALSE(IScriptSystem::RemoveScriptFromMap(spHeld));
    IScriptSystem::ReloadAllScripts();
    // ReloadAllScripts and Reset are no-ops here.
    IScriptSystem::Reset();
    const ScriptStats& kStats = IScriptSystem::GetStats();
    EXPECT_EQ(kStats.loadingTime, 4);
    EXPECT_EQ(kStats.executionTime, 5);
    EXPECT_EQ(kStats.systemValue, 6);
    EXPECT_EQ(ScriptScheduler::ms_ScheduledScripts.GetSize(), 1u) << "Reset without a system clears nothing";
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(IScriptSystemTest, SystemIsTheSingletonForItsLifetime)
{
    FakeScriptSystem& kSystem = MakeSystem();
    // The fake's constructor registers it as the singleton, and its destructor clears the slot
    // again.
    EXPECT_EQ(IScriptSystem::GetSingleton(), &kSystem);
    kSystem.MakeLoadable("enemy");
    kSystem.MakeLoadable("Copy");
    NiPointer<IScript> spScript = IScriptSystem::LoadScript("enemy");
    ASSERT_NE(spScript, nullptr);
    EXPECT_STREQ(spScript->GetName(), "enemy");
    NiPointer<IScript> spCopy = IScriptSystem::LoadScript("Copy", "enemy");
    ASSERT_NE(spCopy, nullptr);
    EXPECT_STREQ(spCopy->GetOriginalName(), "enemy");
    // The fake records a copy load as "name|original".
    EXPECT_EQ(kSystem.GetLoadRequests(), (std::vector<std::string>{"enemy", "Copy|enemy"}));
    m_pkSystem.reset();
    EXPECT_EQ(IScriptSystem::GetSingleton(), nullptr);
}

TEST_F(IScriptSystemTest, MapWalksBucketsUpwardAndChainsFromTheirHead)
{
    // "a" and "Ab" share bucket 23 (33 * 'A' + 'b' = 2243 = 60 * 37 + 23), "b" is 24, "c" 25, "B" 29.
    FakeScriptSystem& kSystem = MakeSystem();
    std::vector<NiPointer<IScript>> kScripts;
    for (const char* pcName : {"B", "c", "a", "b", "Ab"})
    {
        kScripts.push_back(new FakeScript(pcName, pcName));
        kSystem.AddScriptToMap(kScripts.back(), pcName);
    }
    // Within a bucket, the newest entry sits at the chain head, so "Ab", added after "a", comes
    // first; the buckets then follow in rising order.
    EXPECT_EQ(MapWalk(kSystem), (std::vector<std::string>{"Ab", "a", "b", "c", "B"}));
    EXPECT_EQ(kSystem.GetScriptFromMap("c"), kScripts[1]);
    // Lookups are case-sensitive.
    EXPECT_EQ(kSystem.GetScriptFromMap("C"), nullptr);

    // Setting a present key replaces its value in place.
    NiPointer<IScript> spOther = new FakeScript("other", "other");
    kSystem.AddScriptToMap(spOther, "a");
    EXPECT_EQ(kSystem.GetScriptFromMap("a"), spOther);
    EXPECT_EQ(MapWalk(kSystem), (std::vector<std::string>{"Ab", "a", "b", "c", "B"}));
}

TEST_F(IScriptSystemTest, MapKeysAreCopiedOnlyWhenAsked)
{
    for (bool bCopy : {true, false})
    {
        FakeScriptSystem& kSystem = MakeSystem(bCopy);
        NiPointer<IScript> spScript = new FakeScript("s", "s");
        const char acName[] = "key";
        kSystem.AddScriptToMap(spScript, acName);
        const NiTStringPointerMap<IScript*>& kMap = kSystem.LockScriptMap();
        NiTMapIterator kPos = kMap.GetFirstPos();
        const char* pcKey = nullptr;
        IScript* pkScript = nullptr;
        kMap.GetNext(kPos, pcKey, pkScript);
        kSystem.UnlockScriptMap();
        EXPECT_STREQ(pcKey, "key");
        // Without copying, the map keeps the caller's array itself, so the key must outlive the
        // entry; the map is cleared before acName leaves scope.
        EXPECT_EQ(pcKey == acName, !bCopy);
        kSystem.ClearScriptMap();
    }
}

TEST_F(IScriptSystemTest, DestroyedScriptLeavesEveryMapEntry)
{
    FakeScriptSystem& kSystem = MakeSystem();
    NiPointer<IScript> spKept = new FakeScript("kept", "kept");
    kSystem.AddScriptToMap(spKept, "kept");
    NiPointer<IScript> spScript = new FakeScript("twice", "twice");
    kSystem.AddScriptToMap(spScript, "first");
    kSystem.AddScriptToMap(spScript, "second");
    // Dropping the last reference destroys the script, and its destruction removes both of its
    // keys.
    spScript = nullptr;
    EXPECT_EQ(kSystem.GetScriptFromMap("first"), nullptr);
    EXPECT_EQ(kSystem.GetScriptFromMap("second"), nullptr);
    EXPECT_EQ(MapWalk(kSystem), std::vector<std::string>{"kept"});
    EXPECT_FALSE(IScriptSystem::RemoveScriptFromMap(nullptr));
    // Removing a present script succeeds once; spKept still holds it, so it stays alive.
    EXPECT_TRUE(IScriptSystem::RemoveScriptFromMap(spKept));
    EXPECT_FALSE(IScriptSystem::RemoveScriptFromMap(spKept));
}

TEST_F(IScriptSystemTest, LastScriptDestroyedIsReportedEachTime)
{
    // A script left over by an earlier test would spoil the count.
    const unsigned int uiBefore = IScript::GetObjectCount();
    ASSERT_EQ(uiBefore, 0u);
    for (int iRound = 0; iRound < 2; ++iRound)
    {
        NiPointer<IScript> spFirst = new FakeScript("1", "1");
        NiPointer<IScript> spSecond = new FakeScript("2", "2");
        EXPECT_EQ(IScript::ms_ObjectCountIScript.load(), 2u);
        spFirst = nullptr;
        // The message is written only when the count reaches zero, which happens once per round.
        EXPECT_EQ(GetEntries().size(), static_cast<std::size_t>(iRound)) << "one script is still alive";
        spSecond = nullptr;
    }
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>(2, Info(0, 3, "\n--> All IScript deleted\n\n"))));
}

TEST_F(IScriptSystemTest, PreloadAsksTheSystemOncePerNameInAnyCase)
{
    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeLoadable("Enemy.lua");
    kSystem.MakeLoadable("door.lua");
    EXPECT_TRUE(IScriptSystem::PreloadScript("Enemy.lua"));
    // Names compare without case, so this call finds "Enemy.lua" in the list and the system is not
    // asked again.
    EXPECT_TRUE(IScriptSystem::PreloadScript("ENEMY.LUA"));
    // A failed load leaves the list unchanged, but it still reaches the system once.
    EXPECT_FALSE(IScriptSystem::PreloadScript("missing.lua"));
    EXPECT_TRUE(IScriptSystem::PreloadScript("door.lua"));
    EXPECT_EQ(kSystem.GetLoadRequests(), (std::vector<std::string>{"Enemy.lua", "missing.lua", "door.lua"}));

    ASSERT_EQ(IScriptSystem::ms_PreloadedList.GetSize(), 2u);
    EXPECT_STREQ(IScriptSystem::ms_PreloadedList.GetHead()->GetName(), "Enemy.lua");
    EXPECT_STREQ(IScriptSystem::ms_PreloadedList.GetTail()->GetName(), "door.lua");
    // Only the preloaded list holds them.
    EXPECT_EQ(IScriptSystem::ms_PreloadedList.GetHead()->GetRefCount(), 1u);
}

TEST_F(IScriptSystemTest, RemovingPreloadedScriptsDropsTheirReference)
{
    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeEverythingLoadable();
    for (const char* pcName : {"a", "b", "c"})
        ASSERT_TRUE(IScriptSystem::PreloadScript(pcName));
    IScript* pkB = kSystem.GetScriptFromMap("b");

    // Removal by name ignores case, so the second call finds nothing.
    EXPECT_TRUE(IScriptSystem::RemovePreloadedScript("A"));
    EXPECT_FALSE(IScriptSystem::RemovePreloadedScript("a"));
    // The list held the only reference.
    EXPECT_EQ(kSystem.GetScriptFromMap("a"), nullptr) << "destroyed with its last reference";
    // The raw pointer stays valid for as long as the list holds the script.
    EXPECT_TRUE(IScriptSystem::RemovePreloadedScript(pkB));
    EXPECT_FALSE(IScriptSystem::RemovePreloadedScript(pkB));
    EXPECT_EQ(kSystem.GetScriptFromMap("b"), nullptr);
    EXPECT_EQ(IScriptSystem::ms_PreloadedList.GetSize(), 1u);

    GetLogger().Clear();
    IScriptSystem::ClearPreloadedScripts();
    EXPECT_TRUE(IScriptSystem::ms_PreloadedList.IsEmpty());
    // "c" is the last script left, so clearing logs its deletion after the removal message.
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(0, 0, "Removing all pre-loaded scripts\n"),
                                                   Info(0, 3, "\n--> All IScript deleted\n\n")}));
}

TEST_F(IScriptSystemTest, ReloadScriptFindsTheExactName)
{
    FakeScriptSystem& kSystem = MakeSystem();
    NiPointer<FakeScript> spScript = new FakeScript("Boss", "Boss");
    kSystem.AddScriptToMap(spScript, "Boss");
    EXPECT_TRUE(IScriptSystem::ReloadScript("Boss"));
    // Lookup is case-sensitive: "boss" is not found and no reload runs, so the count ends at 2.
    EXPECT_FALSE(IScriptSystem::ReloadScript("boss"));
    spScript->bReloadResult = false;
    // The script's reload result is passed through.
    EXPECT_FALSE(IScriptSystem::ReloadScript("Boss"));
    EXPECT_EQ(spScript->GetReloadCount(), 2u);
}

TEST_F(IScriptSystemTest, ReloadAllReportsEachScriptInMapOrder)
{
    FakeScriptSystem& kSystem = MakeSystem();
    NiPointer<FakeScript> spC = new FakeScript("c", "c");
    NiPointer<FakeScript> spA = new FakeScript("a", "a");
    NiPointer<FakeScript> spUnnamed = new FakeScript(nullptr, nullptr);
    spC->bReloadResult = false;
    kSystem.AddScriptToMap(spC, "c");
    kSystem.AddScriptToMap(spA, "a");
    kSystem.AddScriptToMap(spUnnamed, "z"); // bucket 11
    IScriptSystem::ReloadAllScripts();
    // Entries follow map order: "z" in bucket 11, then "a" in 23, then "c" in 25. A null name
    // prints as "(null)", and a failed reload is logged as a Warning.
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(5, 0, "Begin reloading all scripts\n"),
                                                   Info(5, 2, "\tScript (null) reloaded\n"),
                                                   Info(5, 2, "\tScript a reloaded\n"),
                                                   Warning(5, 1, "\tScript c failed to reload\n"),
                                                   Info(5, 0, "Reload finished\n")}));
}

TEST_F(IScriptSystemTest, ResetEmptiesPreloadedListAndSchedule)
{
    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeEverythingLoadable();
    ASSERT_TRUE(IScriptSystem::PreloadScript("a"));
    // Scheduled by name.
    ASSERT_TRUE(ScriptScheduler::ScheduleScript("b", "f", 0, 5.0f));
    IScriptSystem::Reset();
    EXPECT_TRUE(IScriptSystem::ms_PreloadedList.IsEmpty());
    EXPECT_TRUE(ScriptScheduler::ms_ScheduledScripts.IsEmpty());
    // With the list and the schedule emptied, no script survives.
    EXPECT_EQ(IScript::GetObjectCount(), 0u);
}

TEST_F(IScriptSystemTest, StatsAskTheSystemOnlyWhileItsValueIsZero)
{
    FakeScriptSystem& kSystem = MakeSystem();
    // A zero value is not kept, so each call asks the system again.
    EXPECT_EQ(IScriptSystem::GetStats().systemValue, 0);
    EXPECT_EQ(IScriptSystem::GetStats().systemValue, 0);
    EXPECT_EQ(kSystem.GetStatsQueries(), 2u);
    kSystem.SetStatsValue(42);
    EXPECT_EQ(IScriptSystem::GetStats().systemValue, 42);
    kSystem.SetStatsValue(7);
    // Once 42 is cached, the system is no longer asked, and its new value 7 goes unseen.
    EXPECT_EQ(IScriptSystem::GetStats().systemValue, 42);
    EXPECT_EQ(kSystem.GetStatsQueries(), 3u);

    kSystem.AddLoadingTime(10);
    kSystem.AddLoadingTime(5);
    kSystem.AddExecutionTime(0x100000000ll);
    kSystem.AddExecutionTime(1);
    // ClearStats zeroes the cache and the times, so the next GetStats asks again and picks up 7.
    IScriptSystem::ClearStats();
    EXPECT_EQ(IScriptSystem::ms_Stats.loadingTime, 0);
    kSystem.AddLoadingTime(10);
    kSystem.AddLoadingTime(5);
    kSystem.AddExecutionTime(0x100000000ll);
    kSystem.AddExecutionTime(1);
    const ScriptStats& kStats = IScriptSystem::GetStats();
    EXPECT_EQ(kStats.loadingTime, 15);
    // 0x100000000 + 1 shows that execution time adds up in 64 bits and keeps the high word.
    EXPECT_EQ(kStats.executionTime, 0x100000001ll);
    EXPECT_EQ(kStats.systemValue, 7);
}

TEST_F(IScriptSystemTest, SwitchesAndDirectory)
{
    EXPECT_FALSE(IScriptSystem::GetForceReload());
    EXPECT_TRUE(IScriptSystem::GetLoadImmediate());
    EXPECT_FALSE(IScriptSystem::GetVerboseLogging());
    EXPECT_EQ(IScriptSystem::GetVerboseLogLevel(), 5u);
    // The level is a static switch, so the test sets it back to its default of 5.
    IScriptSystem::SetVerboseLogLevel(2);
    EXPECT_EQ(IScriptSystem::ms_VerboseLogLevel, 2u);
    IScriptSystem::SetVerboseLogLevel(5);

    const std::string kLongest(259, 'd');
    // 259 characters fit; 260 do not, and the earlier directory is kept.
    IScriptSystem::SetScriptDirectory(kLongest.c_str());
    EXPECT_EQ(IScriptSystem::GetScriptDirectory(), kLongest);
    IScriptSystem::SetScriptDirectory(std::string(260, 'x').c_str());
    EXPECT_EQ(IScriptSystem::GetScriptDirectory(), kLongest) << "a directory that does not fit is refused";
    // Null clears the directory.
    IScriptSystem::SetScriptDirectory(nullptr);
    EXPECT_STREQ(IScriptSystem::GetScriptDirectory(), "");
}

TEST_F(IScriptSystemTest, DestructorListsScriptsStillReferencedAndLeavesThemAlive)
{
    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeEverythingLoadable();
    std::vector<NiPointer<IScript>> kHeld;
    for (const char* pcName : {"c", "a", "b"})
        kHeld.push_back(IScriptSystem::LoadScript(pcName));
    // Held only by the preloaded list, so it is destroyed when the destructor empties that list.
    ASSERT_TRUE(IScriptSystem::PreloadScript("only-preloaded"));
    GetLogger().Clear();

    m_pkSystem.reset();
    // The destructor lists the scripts still in the map in map order (a, b, c), not in load order,
    // and leaves them alive.
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(5, 0, "Shutting down ScriptSystem\n"),
                                                   Info(0, 0, "Removing all pre-loaded scripts\n"),
                                                   Info(5, 0, "-> 3 scripts left\n"), Info(5, 3, "\ta\n"),
                                                   Info(5, 3, "\tb\n"), Info(5, 3, "\tc\n"),
                                                   Info(5, 0, "-> ScriptSystem-shutdown ok\n")}));
    EXPECT_EQ(IScript::GetObjectCount(), 3u);
    GetLogger().Clear();
    kHeld.clear();
    // Only the last release logs.
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 3, "\n--> All IScript deleted\n\n")});
}

class PreloadDirectoryTest : public IScriptSystemTest
{
protected:
    void SetUp() override
    {
        IScriptSystemTest::SetUp();
        // Two scripts whose extensions differ in case, a text file, and a script inside a
        // subfolder.
        for (const char* pcName :
             {"Scripts/b.lua", "Scripts/A.LUA", "Scripts/notes.txt", "Scripts/Sub/c.lua"})
            m_kFolder.Write(pcName, "");
        MakeSystem().MakeEverythingLoadable();
        char acNice[Path::BUFFER_SIZE];
        // The expected names are built from the nice form of the folder path.
        Path::MakeNice(acNice, sizeof(acNice), (m_kFolder / "scripts").c_str());
        m_kNiceFolder = acNice;
    }

    std::vector<std::string> Preloaded() const
    {
        std::vector<std::string> kNames;
        for (NiTListIterator kPos = IScriptSystem::ms_PreloadedList.GetHeadPos(); kPos;)
            kNames.push_back(IScriptSystem::ms_PreloadedList.GetNext(kPos)->GetName().GetString());
        return kNames;
    }

    ScratchFolder m_kFolder;
    std::string m_kNiceFolder;
};

TEST_F(PreloadDirectoryTest, EveryEndingSearchesWithOneBackslash)
{
    const std::string kFolder = m_kFolder / "Scripts";
    std::string kBackslashed = kFolder;
    for (char& c : kBackslashed)
        c = c == '/' ? '\\' : c;
    // No ending, a slash, and a backslash; each spelling must find the same files.
    for (const std::string& kDirectory : {kFolder, kFolder + "/", kBackslashed + "\\"})
    {
        SCOPED_TRACE(kDirectory);
        GetLogger().Clear();
        IScriptSystem::PreloadScriptsFromDirectory(kDirectory.c_str());
        // Only the .lua files directly in the folder are found, whatever the case of the
        // extension; the text file and the subfolder are skipped.
        EXPECT_EQ(Preloaded(),
                  (std::vector<std::string>{m_kNiceFolder + "\\A.LUA", m_kNiceFolder + "\\b.lua"}));
        EXPECT_EQ(GetEntries(),
                  (std::vector<LogEntry>{Info(5, 0, "Begin preloading scripts from " + kDirectory + "\n"),
                                         Info(5, 0, "\tpreloading scripts finished\n")}));
        // Cleared so that each spelling starts from an empty list.
        IScriptSystem::ClearPreloadedScripts();
    }
}

TEST_F(PreloadDirectoryTest, EmptyDirectorySearchesTheCurrentFolder)
{
    const std::filesystem::path kOld = std::filesystem::current_path();
    std::filesystem::current_path(m_kFolder / "Scripts");
    // An empty directory searches the working folder, and the names carry no folder prefix.
    IScriptSystem::PreloadScriptsFromDirectory("");
    std::filesystem::current_path(kOld);
    EXPECT_EQ(Preloaded(), (std::vector<std::string>{"A.LUA", "b.lua"}));
}

TEST_F(PreloadDirectoryTest, TooLongDirectorySearchesNothing)
{
    // The folder path, a slash and the filler total 252 characters; this needs the scratch path to
    // be at most 251 characters long.
    const std::string kLong = m_kFolder.Path() + "/" + std::string(251 - m_kFolder.Path().size(), 'x');
    ASSERT_EQ(kLong.size(), 252u);
    // Too long to search: only the opening message is logged, and no script is loaded.
    IScriptSystem::PreloadScriptsFromDirectory(kLong.c_str());
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Info(5, 0, "Begin preloading scripts from " + kLong + "\n")});
    EXPECT_TRUE(m_pkSystem->GetLoadRequests().empty());
}

TEST_F(PreloadDirectoryTest, DirectoryWithoutScriptsReportsTheFailedSearch)
{
    m_kFolder.MakeFolder("Empty");
    IScriptSystem::PreloadScriptsFromDirectory((m_kFolder / "Empty").c_str());
    const std::vector<LogEntry> kEntries = GetEntries();
    ASSERT_EQ(kEntries.size(), 3u);
    EXPECT_EQ(kEntries[1].eKind, LogKind::Error);
    EXPECT_EQ(
        kEntries[1].kText.rfind("..\\..\\source\\FileFinder@43\n\tFindFirstFile() failed returning 2", 0),
        0u);
    EXPECT_EQ(kEntries[2], Info(5, 0, "\tpreloading scripts finished\n"));
    // Nothing was preloaded.
    EXPECT_TRUE(Preloaded().empty());
}

// The two locks under load: preloading, reloading, lookups and scripts coming and going on several
// threads at once.
TEST_F(IScriptSystemTest, LocksHoldUnderConcurrentUse)
{
    Logger::SetLogLevel(0);
    FakeScriptSystem& kSystem = MakeSystem();
    kSystem.MakeEverythingLoadable();
    std::vector<NiPointer<IScript>> kShared;
    // Eight shared scripts stay held for the whole test, so they stay in the map and every
    // ReloadScript on them must succeed.
    for (int i = 0; i < 8; ++i)
        kShared.push_back(IScriptSystem::LoadScript(("shared" + std::to_string(i)).c_str()));

    // Atomic because every thread may write it.
    std::atomic<bool> bFailed{false};
    std::vector<std::thread> kThreads;
    for (int iThread = 0; iThread < 4; ++iThread)
    {
        kThreads.emplace_back(
            [iThread, &bFailed]
            {
                for (int i = 0; i < 200; ++i)
                {
                    const std::string kShared = "shared" + std::to_string((i + iThread) % 8);
                    const std::string kOwn = "own" + std::to_string(iThread) + "_" + std::to_string(i % 5);
                    // (i + iThread) % 5 picks the operation, so each thread cycles through all
                    // five, shifted by its index.
                    switch ((i + iThread) % 5)
                    {
                    case 0:
                        IScriptSystem::PreloadScript(kShared.c_str());
                        break;
                    case 1:
                        IScriptSystem::RemovePreloadedScript(kShared.c_str());
                        break;
                    case 2:
                        if (!IScriptSystem::ReloadScript(kShared.c_str()))
                            bFailed = true;
                        break;
                    case 3:
                        IScriptSystem::ReloadAllScripts();
                        break;
                    default:
                        // Own scripts are not held, so each one is released as soon as its load
                        // returns.
                        if (!IScriptSystem::LoadScript(kOwn.c_str()))
                            bFailed = true;
                        break;
                    }
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_FALSE(bFailed);
    IScriptSystem::ClearPreloadedScripts();
    // Once the threads end and the preloaded list is cleared, only the eight held scripts remain.
    EXPECT_EQ(IScript::GetObjectCount(), kShared.size());
}
} // namespace

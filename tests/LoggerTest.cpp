/*
 * Tests Logger's static interface. CapturingLoggerTest records each message's id, level and text,
 * and DebugOutputCapture records debugger text and message boxes. The tests cover level and on/off
 * filtering, formatting compared with snprintf including where the buffer cuts the text, the fixed
 * layouts of OutOfMemory, SystemError and the dumps, log ids opened with SetLogFile and walked by
 * LogAll, per-thread buffers across Startup and Shutdown, and replacement of the singleton.
 * LoggerFileTest uses the default writers with real files in a ScratchFolder, and checks banners,
 * reopening, closing, and whole lines written by eight threads at once.
 */
#include "support/CapturingLogger.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <Logger.h>
#include <NiColor.h>
#include <NiColorA.h>
#include <NiLogger.h>
#include <NiMatrix3.h>
#include <NiPoint3.h>
#include <NiQuaternion.h>

#include "platform/Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Reads in binary mode so the bytes come back exactly as written; a file that cannot be opened
// yields an empty string.
std::string ReadWholeFile(const std::string& kName)
{
    std::ifstream kFile(kName, std::ios::binary);
    std::ostringstream kContent;
    kContent << kFile.rdbuf();
    return kContent.str();
}

// Adds nothing to CapturingLoggerTest, which provides the captured entries, texts and debugger
// output used below.
class LoggerTest : public CapturingLoggerTest
{
};

TEST_F(LoggerTest, FrontEndsPassIdLevelAndFormattedText)
{
    // Formatted calls keep the id and level they are given. The one-argument forms are expected at
    // id 5 and level 0, and still turn %% into %, so their text also goes through formatting.
    Logger::Log(2, 1, "value %d of %s\n", 7, "seven");
    Logger::LogWarn(3, 2, "warn %u\n", 8u);
    Logger::LogError(4, 3, "error %.1f\n", 1.5);
    Logger::Log("one-argument 100%%\n");
    Logger::LogWarn("one-argument warning\n");
    Logger::LogError("one-argument error\n");

    const std::vector<LogEntry> kExpected = {Info(2, 1, "value 7 of seven\n"),
                                             Warning(3, 2, "warn 8\n"),
                                             Error(4, 3, "error 1.5\n"),
                                             Info(5, 0, "one-argument 100%\n"),
                                             Warning(5, 0, "one-argument warning\n"),
                                             Error(5, 0, "one-argument error\n")};
    EXPECT_EQ(GetEntries(), kExpected);
}

TEST_F(LoggerTest, FilteredMessagesReachNothing)
{
    // The level passed must not exceed the global level, 3 here, so level 4 is dropped by every
    // front end, LogAll included. After SetLogLevel(0), level 1 is dropped too.
    // EnableLogging(false) drops even level 0 and the one-argument form.
    Logger::Log(0, 4, "above the level\n");
    Logger::LogWarn(0, 4, "above the level\n");
    Logger::LogError(0, 4, "above the level\n");
    Logger::LogAll(4, "above the level\n");
    Logger::SetLogLevel(0);
    Logger::Log(0, 1, "above level 0\n");
    Logger::EnableLogging(false);
    Logger::Log(0, 0, "switched off\n");
    Logger::Log("switched off\n");
    Logger::LogError(0, 0, "switched off\n");

    EXPECT_TRUE(GetEntries().empty());
    // Filtered messages reach neither the captured writer nor the debugger output.
    EXPECT_TRUE(GetDebugOutput().GetTexts().empty());
}

TEST_F(LoggerTest, LevelEqualToTheGlobalLevelPasses)
{
    // The comparison is inclusive: at a global level of 2, level 2 passes and level 3 does not.
    Logger::SetLogLevel(2);
    Logger::Log(0, 2, "at the level\n");
    Logger::Log(0, 3, "above\n");
    EXPECT_EQ(GetTexts(), std::vector<std::string>{"at the level\n"});
}

// A caller may pass a text made at run time as the whole format.
TEST_F(LoggerTest, ATextMadeAtRunTimeIsItsOwnFormat)
{
    const std::string kText = "made at run time\n";
    Logger::Log(1, 0, kText.c_str());
    Logger::LogWarn(1, 0, kText.c_str());
    Logger::LogError(1, 0, kText.c_str());
    // With no log file open, LogAll writes nothing, so only three entries are expected.
    Logger::LogAll(0, kText.c_str());
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Info(1, 0, kText), Warning(1, 0, kText), Error(1, 0, kText)}));
}

TEST_F(LoggerTest, ClassStateIsReadable)
{
    // Under the fixture the logger is the singleton and holds a thread slot, with level 3, logging
    // on, flushing off and an empty NiLog map. Shutdown clears the singleton and gives the slot
    // back.
    EXPECT_EQ(Logger::ms_Singleton, &GetLogger());
    EXPECT_NE(Logger::ms_TLSIndex, Logger::NO_TLS_INDEX);
    EXPECT_EQ(Logger::ms_LogLevel, 3u);
    EXPECT_TRUE(Logger::ms_LogEnabled);
    EXPECT_FALSE(Logger::ms_FlushState);
    EXPECT_EQ(Logger::ms_NiLogMap.GetCount(), 0u);
    Logger::Shutdown();
    EXPECT_EQ(Logger::ms_Singleton, nullptr);
    EXPECT_EQ(Logger::ms_TLSIndex, Logger::NO_TLS_INDEX);

    // What keeps invariants is read-only; the switches stay the host's to set.
    static_assert(!std::is_assignable_v<decltype((Logger::ms_Singleton)), Logger*>);
    static_assert(!std::is_assignable_v<decltype((Logger::ms_TLSIndex)), std::uint32_t>);
    static_assert(std::is_const_v<std::remove_reference_t<decltype(Logger::ms_NiLogMap)>>);
    static_assert(std::is_assignable_v<decltype((Logger::ms_LogLevel)), unsigned int>);
    static_assert(std::is_assignable_v<decltype((Logger::ms_LogEnabled)), bool>);
    static_assert(std::is_assignable_v<decltype((Logger::ms_FlushState)), bool>);
}

TEST_F(LoggerTest, NullFormatIsDropped)
{
    // A null format is dropped instead of being logged.
    Logger::Log(0, 0, nullptr);
    Logger::Log(static_cast<const char*>(nullptr));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(LoggerTest, LongMessagesAreCutAt4094Characters)
{
    const struct
    {
        std::size_t uiLength;
        std::size_t uiKept;
    } akCases[] = {{4093, 4093}, {4094, 4094}, {4095, 4094}, {10000, 4094}};
    for (const auto& kCase : akCases)
    {
        GetLogger().Clear();
        const std::string kText(kCase.uiLength, 'x');
        Logger::Log(0, 0, "%s", kText.c_str());
        const std::vector<std::string> kTexts = GetTexts();
        ASSERT_EQ(kTexts.size(), 1u);
        EXPECT_EQ(kTexts[0], kText.substr(0, kCase.uiKept)) << kCase.uiLength;
    }
}

// The logger converts the common directives itself and hands the rest to vsnprintf; either way the text
// must be the one vsnprintf writes, also where the buffer cuts it.
class LoggerFormatTest : public LoggerTest
{
protected:
    // Builds the expected text with snprintf into a FORMAT_SIZE buffer, so the expected text is
    // cut where that size cuts it. The logger is cleared first so that only this call's text is
    // compared.
    template <typename... Arguments>
    void ExpectFormattedAsVsnprintf(const std::string& kPrefix, const char* pcFormat, Arguments... kArguments)
    {
        const std::string kFormat = kPrefix + pcFormat;
        std::vector<char> kExpected(Logger::FORMAT_SIZE);
        std::snprintf(kExpected.data(), kExpected.size(), kFormat.c_str(), kArguments...);
        GetLogger().Clear();
        Logger::Log(0, 0, kFormat.c_str(), kArguments...);
        const std::vector<std::string> kTexts = GetTexts();
        ASSERT_EQ(kTexts.size(), 1u) << pcFormat;
        EXPECT_EQ(kTexts[0], std::string(kExpected.data())) << pcFormat << " after " << kPrefix.size();
    }

    // Each format, once alone and once pushed against the end of the buffer.
    template <typename... Arguments> void ExpectSameText(const char* pcFormat, Arguments... kArguments)
    {
        // A prefix of FORMAT_SIZE - 4 dots leaves room for only a few characters of each
        // directive's output, so every conversion is also checked where it gets cut.
        for (std::size_t uiPrefix : {std::size_t(0), std::size_t(Logger::FORMAT_SIZE - 4)})
            ExpectFormattedAsVsnprintf(std::string(uiPrefix, '.'), pcFormat, kArguments...);
    }
};

TEST_F(LoggerFormatTest, IntegersAsVsnprintfWritesThem)
{
    ExpectSameText("%d|%i|%u", 0, -42, 4000000000u);
    ExpectSameText("%d %d", INT_MIN, INT_MAX);
    ExpectSameText("%ld %lu %lld %llu", LONG_MIN, ULONG_MAX, LLONG_MIN, ULLONG_MAX);
    ExpectSameText("%zu %zx", static_cast<std::size_t>(12345), static_cast<std::size_t>(0xBEEF));
    ExpectSameText("%x %X %08X %-6x|", 0xdeadbeefu, 0xabcu, 0x1Fu, 0x2au);
    // Widths, left alignment and zero padding, including negative numbers, '-' together with '0'
    // (where '-' wins), and a width smaller than the number.
    ExpectSameText("[%5d][%-5d][%05d][%05d][%-05d][%2d]", 42, 42, 42, -42, -42, 12345);
    ExpectSameText("%c%c%3c%-3c|", 'a', 'b', 'c', 'd');
    ExpectSameText("100%% of %d%%", 7);
}

TEST_F(LoggerFormatTest, TextsAndFloatsAsVsnprintfWritesThem)
{
    ExpectSameText("%s|%s|", "camera", "");
    ExpectSameText("[%8s][%-8s][%.3s][%.10s][%8.2s]", "abc", "abc", "abcdef", "abc", "abcdef");
    ExpectSameText("%f %f %f", 0.0, -0.0, 1.5);
    // Halfway values such as 0.5, 1.5, 2.5 and 0.25 check that the logger's rounding matches
    // vsnprintf exactly.
    ExpectSameText("%.3f %0.3f %.0f %.0f %.0f %.1f", 2.0005, -3.25, 0.5, 1.5, 2.5, 0.25);
    ExpectSameText("%f %.2f %.20f", 1e300, -1e-300, 0.1);
    ExpectSameText("%10.3f|%-10.3f|%010.3f|%010.3f|%lf", 3.14159, 3.14159, -3.14159, 3.14159, 2.0);
    ExpectSameText("(%0.3f, %0.3f, %0.3f)\n", 1.0, 2.5, -3.25);
}

// Directives the logger leaves to vsnprintf, also after ones it converted itself.
TEST_F(LoggerFormatTest, OtherDirectivesAsVsnprintfWritesThem)
{
    ExpectSameText("%d %+d % d %#x %#o %o", 1, 2, 3, 255u, 8u, 8u);
    ExpectSameText("%s %e %g %G %E", "x", 12345.678, 0.0001, 1e20, -2.5);
    // Star widths and precisions consume extra arguments, so the arguments that follow must still
    // line up. Here 4 is the width for 2, 4 is the width for 3, and 2 is the precision for
    // "abcdef".
    ExpectSameText("%d %*d %-*d %.*s", 1, 4, 2, 4, 3, 2, "abcdef");
    ExpectSameText("%.5d %hd %hhu %5.3d", 42, 70000, 300, -7);
    ExpectSameText("%f %f %.50f", 1.0 / 0.0, -1.0 / 0.0, 1.0 / 3.0);
    ExpectSameText("%s %d %Lf", "long double", 5, 1.5L);
}

TEST_F(LoggerTest, OutOfMemoryAndSystemErrorFormats)
{
    // Each report joins file and line with '@'. SystemError adds the failing call and its return
    // code in decimal (0xDEAD shows as 57005), followed by the system's text for the code where
    // one exists, as it does for code 2. It logs at id 0 and level 3.
    Logger::OutOfMemory("..\\..\\source\\File", 42);
    Logger::SystemError("..\\..\\source\\File", 7, "CreateFile", 2);
    Logger::SystemError("..\\..\\source\\File", 8, "ReadFile", 0xDEAD);

    const std::vector<LogEntry> kExpected = {
        Error(0, 0, "..\\..\\source\\File@42: OUT OF MEMORY\n"),
        Error(0, 3,
              "..\\..\\source\\File@7\n\tCreateFile() failed returning 2:\nThe system cannot find the file "
              "specified.\r\n\n"),
        Error(0, 3, "..\\..\\source\\File@8\n\tReadFile() failed returning 57005\n")};
    EXPECT_EQ(GetEntries(), kExpected);
}

TEST_F(LoggerTest, SystemErrorIsLevel3)
{
    // At global level 2 the SystemError is dropped, which places it at level 3.
    Logger::SetLogLevel(2);
    Logger::SystemError("f", 1, "Call", 2);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(LoggerTest, DumpsPrintThreeDecimals)
{
    // Every component is printed with three decimals, so 0.0004 shows as 0.000. A quaternion's
    // first constructor argument is printed last. A matrix prints row by row, with a line break
    // after every row except the last.
    Logger::DumpVector(1, 0, NiPoint3(1.0f, -2.5f, 0.0004f));
    Logger::DumpColor(1, 0, NiColor(0.25f, 0.5f, 1.0f));
    Logger::DumpColorA(1, 0, NiColorA(0.1f, 0.2f, 0.3f, 0.4f));
    Logger::DumpQuaternion(1, 0, NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    Logger::DumpQuaternion(1, 0, NiQuaternion(4.0f, 1.0f, 2.0f, 3.0f));
    Logger::DumpMatrix(1, 0, NiMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));

    EXPECT_EQ(GetTexts(), (std::vector<std::string>{
                              "(1.000, -2.500, 0.000)\n",
                              "(0.250, 0.500, 1.000)\n",
                              "(0.100, 0.200, 0.300, 0.400)\n",
                              "(0.000, 0.000, 0.000, 1.000)\n",
                              "(1.000, 2.000, 3.000, 4.000)\n",
                              "(1.000, 2.000, 3.000,\n 4.000, 5.000, 6.000,\n 7.000, 8.000, 9.000)\n",
                          }));
}

TEST_F(LoggerTest, LogAllWalksOpenLogsInIdOrder)
{
    ScratchFolder kFolder;
    // With no file open, LogAll has no log to write to.
    Logger::LogAll(0, "nobody listens\n");
    EXPECT_TRUE(GetEntries().empty());

    ASSERT_TRUE(Logger::SetLogFile((kFolder / "three.log").c_str(), 3));
    ASSERT_TRUE(Logger::SetLogFile((kFolder / "zero.log").c_str(), 0));
    ASSERT_TRUE(Logger::SetLogFile((kFolder / "forty.log").c_str(), 20));
    // The logs were opened as 3, 0, 20, but LogAll visits them in ascending id order and writes
    // the same text under each id.
    Logger::LogAll(1, "to all %d\n", 3);
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(0, 1, "to all 3\n"), Info(3, 1, "to all 3\n"),
                                                   Info(20, 1, "to all 3\n")}));
}

TEST_F(LoggerTest, SetLogFileRangeTestsTheId)
{
    ScratchFolder kFolder;
    // Ids outside the accepted range fail with a debugger message. 21 is rejected, and so is
    // 4294967284u, which is -12 wrapped to 32 bits. 20, -1 and -11 below are accepted.
    EXPECT_FALSE(Logger::SetLogFile((kFolder / "a.log").c_str(), 21));
    EXPECT_FALSE(Logger::SetLogFile((kFolder / "a.log").c_str(), 4294967284u));
    EXPECT_EQ(GetDebugOutput().GetTexts(),
              (std::vector<std::string>{"Log-Id out of range\n", "Log-Id out of range\n"}));

    ASSERT_TRUE(Logger::SetLogFile((kFolder / "twenty.log").c_str(), 20));
    // Each accepted id takes an NiLogger message slot: 20 lands in slot 31, -1 in slot 10 and -11
    // in slot 0, eleven above the id each time. A slot with a log has a non-negative m_iLogID, and
    // Shutdown puts -1 back into all three.
    EXPECT_GE(NiLogger::ms_akMessageOptions[31].m_iLogID, 0);
    ASSERT_TRUE(Logger::SetLogFile((kFolder / "minus-one.log").c_str(), 4294967295u));
    EXPECT_GE(NiLogger::ms_akMessageOptions[10].m_iLogID, 0);
    ASSERT_TRUE(Logger::SetLogFile((kFolder / "minus-eleven.log").c_str(), 4294967285u));
    EXPECT_GE(NiLogger::ms_akMessageOptions[0].m_iLogID, 0);
    Logger::Shutdown();
    EXPECT_EQ(NiLogger::ms_akMessageOptions[0].m_iLogID, -1);
    EXPECT_EQ(NiLogger::ms_akMessageOptions[10].m_iLogID, -1);
    EXPECT_EQ(NiLogger::ms_akMessageOptions[31].m_iLogID, -1);
}

TEST_F(LoggerTest, SetLogFileReportsAPathThatCannotBeOpened)
{
    ScratchFolder kFolder;
    // The missing folder is not created. Opening fails, one message box and one debugger line
    // report it, and no id stays open for LogAll.
    EXPECT_FALSE(Logger::SetLogFile((kFolder / "missing/folder/x.log").c_str(), 0));
    const std::vector<MessageBoxRecord> kBoxes = GetDebugOutput().GetMessageBoxes();
    ASSERT_EQ(kBoxes.size(), 1u);
    EXPECT_EQ(kBoxes[0].kText, "Failed to open Log-file!");
    EXPECT_EQ(kBoxes[0].kCaption, "Error");
    EXPECT_EQ(kBoxes[0].uiType, 0x10u);
    EXPECT_EQ(GetDebugOutput().GetTexts(), std::vector<std::string>{"Failed to open log-file\n"});
    Logger::LogAll(0, "no log is open\n");
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(LoggerTest, LogFileNamesAreLibraryNames)
{
    ScratchFolder kFolder;
    // Only the Logs folder exists. Each spelling (backslashes, another case, ".." and "." parts)
    // must resolve into it, and the file contents confirm where the text landed.
    kFolder.MakeFolder("Logs");
    const struct
    {
        std::string kPath;
        const char* pcOnDisk;
    } akCases[] = {
        {kFolder.Path() + "\\Logs\\game.log", "Logs/game.log"},
        {kFolder.Path() + "/LOGS/Other.log", "Logs/Other.log"},
        {kFolder.Path() + "\\logs\\..\\Logs\\.\\third.log", "Logs/third.log"},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.kPath);
        ASSERT_TRUE(Logger::SetLogFile(kCase.kPath.c_str(), 2));
        // Writes straight through NiLogger with the message type for id 2, then closes the log so
        // the text is on disk before it is read.
        NiLogger(2 + Logger::MESSAGE_TYPE_OFFSET, "written\n");
        Logger::CloseLog(2);
        EXPECT_EQ(kFolder.Read(kCase.pcOnDisk), "written\n");
    }
    EXPECT_TRUE(GetDebugOutput().GetMessageBoxes().empty());
}

TEST_F(LoggerTest, NullOrEmptyPathNamesTheExecutablesLog)
{
    // The expected name is the executable's path with everything from its last '.' replaced by
    // ".log", or with ".log" appended when there is no dot. For example, /bin/tests.exe gives
    // /bin/tests.log.
    char acExecutable[260];
    ASSERT_GT(platform::ModuleFileName(acExecutable, sizeof(acExecutable)), 0u);
    std::string kExpected = acExecutable;
    const std::size_t uiDot = kExpected.rfind('.');
    if (uiDot != std::string::npos)
        kExpected.erase(uiDot);
    kExpected += ".log";

    for (const char* pcPath : {static_cast<const char*>(nullptr), ""})
    {
        // Removing the file first means the file read back is the one this iteration created. The
        // removal afterwards must succeed, so the file must exist.
        std::remove(kExpected.c_str());
        ASSERT_TRUE(Logger::SetLogFile(pcPath, 1));
        Logger::CloseLog(1);
        EXPECT_EQ(ReadWholeFile(kExpected), "");
        EXPECT_EQ(std::remove(kExpected.c_str()), 0) << kExpected;
    }
}

TEST_F(LoggerTest, CloseLogOfAnUnknownIdDoesNothing)
{
    ScratchFolder kFolder;
    ASSERT_TRUE(Logger::SetLogFile((kFolder / "zero.log").c_str(), 0));
    // An id with no open log is ignored, and id 0 keeps its file.
    Logger::CloseLog(7);
    Logger::LogAll(0, "still open\n");
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 0, "still open\n")});
    Logger::CloseLog(0);
    GetLogger().Clear();
    Logger::LogAll(0, "closed\n");
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(LoggerTest, FlushStateSwitchReturnsThePreviousValue)
{
    // Flushing starts off, and each Set call returns the state it replaces.
    EXPECT_FALSE(Logger::GetLogFlushState());
    EXPECT_FALSE(Logger::SetLogFlushState(true));
    EXPECT_TRUE(Logger::GetLogFlushState());
    EXPECT_TRUE(Logger::SetLogFlushState(false));
}

TEST_F(LoggerTest, NothingIsWrittenWithoutASingleton)
{
    // After Shutdown there is no singleton, so calls are dropped without reaching even the
    // debugger output.
    Logger::Shutdown();
    Logger::Log(0, 0, "after shutdown\n");
    Logger::LogError("after shutdown\n");
    EXPECT_TRUE(GetDebugOutput().GetTexts().empty());
}

TEST_F(LoggerTest, ThreadsLogThroughTheirOwnBuffers)
{
    std::vector<std::thread> kThreads;
    for (unsigned int ui = 0; ui < 4; ++ui)
        kThreads.emplace_back([ui] { Logger::Log(ui, 0, "from thread %u\n", ui); });
    for (std::thread& kThread : kThreads)
        kThread.join();

    // The threads finish in any order, so the texts are compared as a multiset; each one must
    // arrive whole.
    std::multiset<std::string> kTexts;
    for (const LogEntry& kEntry : GetEntries())
        kTexts.insert(kEntry.kText);
    EXPECT_EQ(kTexts, (std::multiset<std::string>{"from thread 0\n", "from thread 1\n", "from thread 2\n",
                                                  "from thread 3\n"}));
}

// Runs fnBeforeStartup on a thread started while the logger is down, then Startup with a capturing
// logger, then fnAfterStartup on the same thread; returns the logger.
CapturingLogger* AcrossStartup(const std::function<void()>& fnBeforeStartup,
                               const std::function<void()>& fnAfterStartup)
{
    // Shuts down first so that the thread below starts while the logger is down.
    Logger::Shutdown();
    std::mutex kMutex;
    std::condition_variable kChanged;
    // iStage steps from 0 to 1 once fnBeforeStartup has run, and from 1 to 2 once Startup and the
    // new logger are in place. The waits enforce that order, so fnAfterStartup runs on the same
    // thread only after Startup.
    int iStage = 0;
    std::thread kEarly(
        [&]
        {
            fnBeforeStartup();
            std::unique_lock<std::mutex> kLock(kMutex);
            iStage = 1;
            kChanged.notify_all();
            kChanged.wait(kLock, [&] { return iStage == 2; });
            kLock.unlock();
            fnAfterStartup();
        });
    {
        std::unique_lock<std::mutex> kLock(kMutex);
        kChanged.wait(kLock, [&] { return iStage == 1; });
    }
    EXPECT_TRUE(Logger::Startup());
    // Constructed after Startup, so that only messages logged after the restart can reach its
    // entries.
    CapturingLogger* pkLogger = new CapturingLogger;
    {
        std::lock_guard<std::mutex> kLock(kMutex);
        iStage = 2;
        kChanged.notify_all();
    }
    kEarly.join();
    return pkLogger;
}

// On Windows every thread gets its buffer when it starts; one that started while the logger was down has
// none, and its messages are dropped.
TEST_F(LoggerTest, AThreadThatRanBeforeStartupIsDroppedOnWindows)
{
    if (IsPosixPlatform())
        GTEST_SKIP() << "POSIX threads get their buffer with their first message";
    // The thread started while the logger was down, so its message after Startup is dropped. The
    // debugger output gets one ThreadAttach complaint and one GetBuffer failure, and the new
    // logger stays empty.
    CapturingLogger* pkLogger = AcrossStartup([] {}, [] { Logger::Log(0, 0, "after startup\n"); });
    EXPECT_TRUE(pkLogger->GetEntries().empty());
    const std::vector<std::string> kTexts = GetDebugOutput().GetTexts();
    EXPECT_EQ(std::count(kTexts.begin(), kTexts.end(), "ThreadAttach() called with ms_TLSIndex==-1\n"), 1);
    EXPECT_EQ(std::count(kTexts.begin(), kTexts.end(), "GetBuffer() failed\n"), 1);
}

// Shutdown gives the slot back (on POSIX the one slot is kept and used again): the system's slots never
// run out however often the logger restarts.
TEST_F(LoggerTest, RestartsDoNotUseUpThreadSlots)
{
    // 1200 cycles of Shutdown and Startup; any failed Startup, or any debugger complaint, fails
    // the test.
    for (unsigned int ui = 0; ui < 1200; ++ui)
    {
        Logger::Shutdown();
        ASSERT_TRUE(Logger::Startup()) << ui;
    }
    EXPECT_TRUE(GetDebugOutput().GetTexts().empty());
}

// On POSIX a thread's buffer comes with its first message, so a thread that already ran before Startup
// logs like any other once the logger is up.
TEST_F(LoggerTest, AThreadThatRanBeforeStartupLogsAfterIt)
{
    // The message sent before Startup finds no singleton and is dropped; only the later one, from
    // the same thread, is captured.
    ZIVURI_SKIP_UNLESS_POSIX("Windows threads get their buffer when they start");
    CapturingLogger* pkLogger = AcrossStartup([] { Logger::Log(0, 0, "before startup\n"); },
                                              [] { Logger::Log(0, 0, "after startup\n"); });
    EXPECT_EQ(pkLogger->GetEntries(), std::vector<LogEntry>{Info(0, 0, "after startup\n")});
}

// A derived logger that notes its own destruction.
class NotingLogger : public Logger
{
public:
    explicit NotingLogger(bool* pbDestroyed) : m_pbDestroyed(pbDestroyed) {}
    ~NotingLogger() override { *m_pbDestroyed = true; }

private:
    bool* m_pbDestroyed;
};

TEST_F(LoggerTest, ANewLoggerReplacesAndDeletesTheSingleton)
{
    bool bFirstDestroyed = false;
    bool bSecondDestroyed = false;
    // Constructing a logger makes it the singleton and deletes the previous one, and Shutdown
    // deletes the current one; the two flags show both deletions.
    new NotingLogger(&bFirstDestroyed);
    EXPECT_FALSE(bFirstDestroyed);
    new NotingLogger(&bSecondDestroyed);
    EXPECT_TRUE(bFirstDestroyed);
    Logger::Shutdown();
    EXPECT_TRUE(bSecondDestroyed);
}

// The default logger, writing real files.
class LoggerFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Debug output capture starts before Startup. The level 3 and logging-on set here are
        // undone in TearDown by Shutdown, logging off and level 0.
        m_kDebugOutput.Start();
        ASSERT_TRUE(Logger::Startup());
        Logger::EnableLogging(true);
        Logger::SetLogLevel(3);
    }
    void TearDown() override
    {
        Logger::Shutdown();
        Logger::EnableLogging(false);
        Logger::SetLogLevel(0);
    }

    ScratchFolder m_kFolder;
    DebugOutputCapture m_kDebugOutput;
};

TEST_F(LoggerFileTest, DefaultWritersPutBannersBeforeWarningsAndErrors)
{
    const std::string kName = (m_kFolder / "main.log");
    ASSERT_TRUE(Logger::SetLogFile(kName.c_str(), 0));
    // A warning gets a blank line, a row of asterisks and "WARNING:" before its text. An error
    // gets the asterisks and "ERROR:" without the blank line. Id 1 has no file, so its text
    // reaches only the debugger output.
    Logger::Log(0, 0, "plain %d\n", 1);
    Logger::LogWarn(0, 1, "careful\n");
    Logger::LogError(0, 2, "broken\n");
    Logger::Log(1, 0, "to a log that is not open\n");
    // Shutdown closes the file so its contents can be read back.
    Logger::Shutdown();

    const std::string kBody = "plain 1\n"
                              "\n******************************\nWARNING:\ncareful\n"
                              "******************************\nERROR:\nbroken\n";
    EXPECT_EQ(ReadWholeFile(kName), kBody);
    // The debugger output gets each banner and its text one after the other.
    EXPECT_EQ(m_kDebugOutput.GetTexts(),
              (std::vector<std::string>{"plain 1\n", "\n******************************\nWARNING:\n",
                                        "careful\n", "******************************\nERROR:\n", "broken\n",
                                        "to a log that is not open\n"}));
}

TEST_F(LoggerFileTest, ReopeningAnIdSwitchesItsFile)
{
    const std::string kFirst = (m_kFolder / "first.log");
    const std::string kSecond = (m_kFolder / "second.log");
    ASSERT_TRUE(Logger::SetLogFile(kFirst.c_str(), 2));
    Logger::Log(2, 0, "one\n");
    // Setting a new file for an open id sends later messages there; setting the same file again
    // keeps appending to it instead of truncating it.
    ASSERT_TRUE(Logger::SetLogFile(kSecond.c_str(), 2));
    Logger::Log(2, 0, "two\n");
    ASSERT_TRUE(Logger::SetLogFile(kSecond.c_str(), 2));
    Logger::Log(2, 0, "three\n");
    Logger::Shutdown();
    EXPECT_EQ(ReadWholeFile(kFirst), "one\n");
    // Opening a log that is already open shares it.
    EXPECT_EQ(ReadWholeFile(kSecond), "two\nthree\n");
}

TEST_F(LoggerFileTest, AClosedIdNoLongerWritesIntoALaterLog)
{
    const std::string kThree = (m_kFolder / "three.log");
    const std::string kZero = (m_kFolder / "zero.log");
    ASSERT_TRUE(Logger::SetLogFile(kThree.c_str(), 3));
    // Id 3 is closed before id 0 opens, so a message for id 3 must not land in zero.log. three.log
    // keeps only what was written before it closed, which here is nothing.
    Logger::CloseLog(3);
    ASSERT_TRUE(Logger::SetLogFile(kZero.c_str(), 0));
    Logger::Log(3, 0, "for the closed log\n");
    Logger::Log(0, 0, "for zero\n");
    Logger::Shutdown();
    EXPECT_EQ(ReadWholeFile(kZero), "for zero\n");
    EXPECT_EQ(ReadWholeFile(kThree), "");
}

TEST_F(LoggerFileTest, EightThreadsWriteWholeLines)
{
    // 8 threads each write 10000 lines at level 2, all to the same file.
    constexpr unsigned int THREADS = 8;
    constexpr unsigned int LINES = 10000;
    const std::string kName = (m_kFolder / "threads.log");
    ASSERT_TRUE(Logger::SetLogFile(kName.c_str(), 0));

    std::vector<std::thread> kThreads;
    for (unsigned int uiThread = 0; uiThread < THREADS; ++uiThread)
    {
        kThreads.emplace_back(
            [uiThread]
            {
                for (unsigned int uiLine = 0; uiLine < LINES; ++uiLine)
                    Logger::Log(0, 2, "thread %u line %05u of the same length, payload %08x\n", uiThread,
                                uiLine, uiThread * 0x01010101u);
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    Logger::Shutdown();

    std::istringstream kContent(ReadWholeFile(kName));
    std::vector<unsigned int> kNextLine(THREADS, 0);
    std::string kLine;
    unsigned int uiCount = 0;
    while (std::getline(kContent, kLine))
    {
        unsigned int uiThread = 0, uiLine = 0, uiPayload = 0;
        char acTail[2] = {};
        // The %1s after the payload catches any extra text and makes sscanf return 4, so a result
        // of exactly 3 means the line ends where one whole message ends. The payload must also
        // match the thread number, which catches lines spliced together from two threads.
        ASSERT_EQ(std::sscanf(kLine.c_str(), "thread %u line %5u of the same length, payload %8x%1s",
                              &uiThread, &uiLine, &uiPayload, acTail),
                  3)
            << kLine;
        ASSERT_LT(uiThread, THREADS);
        ASSERT_EQ(uiPayload, uiThread * 0x01010101u) << kLine;
        // Each thread's lines arrive in its own order.
        ASSERT_EQ(uiLine, kNextLine[uiThread]) << kLine;
        ++kNextLine[uiThread];
        ++uiCount;
    }
    // Every line arrived exactly once, and reading stopped at the end of the file rather than on
    // an unreadable line.
    EXPECT_EQ(uiCount, THREADS * LINES);
    EXPECT_TRUE(kContent.eof());
}
} // namespace

/*
 * Tests how NiLogger routes message types to open log files through the static ms_akMessageOptions
 * table, whose m_iLogID entries each test sets with Route. Each test opens logs in its own
 * temporary folder, routes one or more types, writes through the NiLogger constructor or Log, then
 * closes the log and reads the file back with Contents to compare exact bytes. TearDown closes
 * every log, resets every routing entry to default options and deletes the folder, so no route or
 * open handle carries into the next test. The cases cover open modes, flushing, one file opened
 * twice, bad names, long output and concurrent writers.
 */
#include "NiLogger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
class NiLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random number plus the test name keeps the folders of repeated or parallel runs
        // apart, giving for example NiLoggerTest_<number>_OpenModesAppendOrOverwrite.
        m_kFolder = std::filesystem::temp_directory_path() /
                    ("NiLoggerTest_" + std::to_string(std::random_device()()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_kFolder);
    }
    void TearDown() override
    {
        // Logs are closed before remove_all so the files are no longer held while the folder is
        // deleted, and no handle survives into the next test.
        NiLogger::CloseAllLogs();
        // Default-constructed options carry m_iLogID -1, as the first test checks, so every type
        // becomes unrouted again.
        for (NiLogMessageOptions& kOptions : NiLogger::ms_akMessageOptions)
            kOptions = NiLogMessageOptions();
        std::filesystem::remove_all(m_kFolder);
    }

    std::string PathOf(const char* pcName) const { return (m_kFolder / pcName).string(); }

    // Reads in binary mode so line endings are compared byte for byte. A file that cannot be
    // opened yields an empty string.
    static std::string Contents(const std::string& kPath)
    {
        std::ifstream kFile(kPath, std::ios::binary);
        std::ostringstream kText;
        kText << kFile.rdbuf();
        return kText.str();
    }

    // Writes straight into the public routing table without a range check, so iType must be in
    // 0..31 because the table has 32 entries.
    static void Route(int iType, int iLog) { NiLogger::ms_akMessageOptions[iType].m_iLogID = iLog; }

    std::filesystem::path m_kFolder;
};
} // namespace

TEST_F(NiLoggerTest, RoutingTableStartsWithNoLogsAndHandleInSecondWord)
{
    for (const NiLogMessageOptions& kOptions : NiLogger::ms_akMessageOptions)
        EXPECT_EQ(kOptions.m_iLogID, -1);
    // The options struct must keep the log handle in its second 32-bit word, so a raw copy of its
    // first two words shows 0x12345678 at index 1.
    EXPECT_EQ(sizeof(NiLogger::ms_akMessageOptions) / sizeof(NiLogger::ms_akMessageOptions[0]), 32u);
    NiLogMessageOptions kOptions;
    kOptions.m_iLogID = 0x12345678;
    std::int32_t aiWords[2];
    static_assert(sizeof(NiLogMessageOptions) >= sizeof(aiWords), "two 32-bit words");
    std::memcpy(aiWords, &kOptions, sizeof(aiWords));
    EXPECT_EQ(aiWords[1], 0x12345678);
}

TEST_F(NiLoggerTest, TextIsWrittenUnchangedToTheRoutedLogOnly)
{
    std::string kMain = PathOf("main.log");
    std::string kScript = PathOf("script.log");
    int iMain = NiLogger::OpenLog(kMain.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    int iScript = NiLogger::OpenLog(kScript.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    ASSERT_GE(iMain, 0);
    ASSERT_GE(iScript, 0);
    EXPECT_NE(iMain, iScript);
    Route(11, iMain);
    Route(16, iScript);
    // Types 10 and 11 share the main log, which shows that several types may route to one handle.
    Route(10, iMain);

    NiLogger(11, "first line\n");
    NiLogger(16, "script ");
    NiLogger(10, "no newline, 100% as given");
    // Type 12 has no route, while 32 and -1 fall just outside 0..31. None of these three messages
    // may reach either file.
    NiLogger(12, "type without a log is dropped\n");
    NiLogger(32, "type out of range is dropped\n");
    NiLogger(-1, "negative type is dropped\n");
    // Log is the static form of the constructor. Its text continues the earlier "script " fragment
    // because nothing is added between messages.
    NiLogger::Log(16, "text\n");
    NiLogger::CloseLog(iMain);
    NiLogger::CloseLog(iScript);
    // Type 11 still routes to the closed handle, so this checks that writing to a closed log is
    // dropped and does not reopen it.
    NiLogger(11, "after closing: dropped\n");

    // The percent sign arrives literally, so the text is not treated as a format string.
    EXPECT_EQ(Contents(kMain), "first line\nno newline, 100% as given");
    EXPECT_EQ(Contents(kScript), "script text\n");
    EXPECT_FALSE(NiLogger::IsLogOpen(iMain));
}

TEST_F(NiLoggerTest, OpenModesAppendOrOverwrite)
{
    std::string kPath = PathOf("modes.log");
    // The temporary stream is closed at the end of this statement, so "old\n" is on disk before
    // OpenLog appends.
    std::ofstream(kPath, std::ios::binary) << "old\n";
    int iLog = NiLogger::OpenLog(kPath.c_str(), NiLogger::OPEN_APPEND, false, false);
    Route(0, iLog);
    NiLogger(0, "appended\n");
    NiLogger::CloseLog(iLog);
    EXPECT_EQ(Contents(kPath), "old\nappended\n");

    iLog = NiLogger::OpenLog(kPath.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    Route(0, iLog);
    NiLogger(0, "fresh\n");
    NiLogger::CloseLog(iLog);
    EXPECT_EQ(Contents(kPath), "fresh\n");
}

TEST_F(NiLoggerTest, FlushOnWriteMakesEachMessageVisibleAtOnce)
{
    std::string kFlushed = PathOf("flushed.log");
    std::string kBuffered = PathOf("buffered.log");
    // Only the log opened with both flags true should show its message before FlushLog. The
    // buffered log is left open until TearDown closes it.
    int iFlushed = NiLogger::OpenLog(kFlushed.c_str(), NiLogger::OPEN_OVERWRITE, true, true);
    int iBuffered = NiLogger::OpenLog(kBuffered.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    Route(1, iFlushed);
    Route(2, iBuffered);
    NiLogger(1, "now\n");
    NiLogger(2, "later\n");
    EXPECT_EQ(Contents(kFlushed), "now\n");
    EXPECT_EQ(Contents(kBuffered), "");
    NiLogger::FlushLog(iBuffered);
    EXPECT_EQ(Contents(kBuffered), "later\n");
}

TEST_F(NiLoggerTest, OneFileOpenedTwiceIsSharedUntilItsLastClose)
{
    std::string kPath = PathOf("shared.log");
    int iFirst = NiLogger::OpenLog(kPath.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    // Logging an unrouted type between the two opens must neither write to the file nor break the
    // sharing.
    NiLogger(0, "unrouted\n");
    // The "." segment spells the same file differently, so OpenLog must match files by their
    // normalized path and return the same handle.
    std::string kOtherSpelling = (m_kFolder / "." / "shared.log").string();
    int iSecond = NiLogger::OpenLog(kOtherSpelling.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    EXPECT_EQ(iFirst, iSecond);
    Route(3, iFirst);
    Route(4, iSecond);
    NiLogger(3, "a\n");
    NiLogger(4, "b\n");
    // Opens are counted: after the first of two closes, the handle stays open and still accepts
    // type 4.
    NiLogger::CloseLog(iFirst);
    EXPECT_TRUE(NiLogger::IsLogOpen(iSecond));
    NiLogger(4, "c\n");
    NiLogger::CloseLog(iSecond);
    EXPECT_FALSE(NiLogger::IsLogOpen(iSecond));
    EXPECT_EQ(Contents(kPath), "a\nb\nc\n");
}

TEST_F(NiLoggerTest, BadNamesFailWithANegativeHandle)
{
    // The name cases are null, empty, a missing parent folder and an existing directory. Closing
    // -1 or an out-of-range handle must do nothing.
    EXPECT_LT(NiLogger::OpenLog(nullptr, NiLogger::OPEN_OVERWRITE, false, false), 0);
    EXPECT_LT(NiLogger::OpenLog("", NiLogger::OPEN_OVERWRITE, false, false), 0);
    std::string kMissingFolder = PathOf("missing/sub/file.log");
    EXPECT_LT(NiLogger::OpenLog(kMissingFolder.c_str(), NiLogger::OPEN_OVERWRITE, false, false), 0);
    EXPECT_LT(NiLogger::OpenLog(m_kFolder.string().c_str(), NiLogger::OPEN_OVERWRITE, false, false), 0);
    NiLogger::CloseLog(-1);
    NiLogger::CloseLog(1000);
}

TEST_F(NiLoggerTest, LongMessagesAndManyMessagesArriveWhole)
{
    std::string kPath = PathOf("long.log");
    int iLog = NiLogger::OpenLog(kPath.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    Route(5, iLog);
    std::string kExpected;
    for (int i = 0; i < 3000; ++i)
    {
        // Padding runs from 0 to 96 characters, so writes end at many different offsets. For
        // example, i = 100 gives "100" followed by 3 x's.
        std::string kLine = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
        NiLogger(5, kLine.c_str());
        kExpected += kLine;
    }
    // A 200000-byte message with no newline checks that no length limit cuts it short.
    std::string kHuge(200000, 'h');
    NiLogger(5, kHuge.c_str());
    kExpected += kHuge;
    NiLogger::CloseLog(iLog);
    EXPECT_EQ(Contents(kPath), kExpected);
}

TEST_F(NiLoggerTest, EightThreadsOfTenThousandLinesGiveEightyThousandWholeLines)
{
    std::string kPath = PathOf("threads.log");
    int iLog = NiLogger::OpenLog(kPath.c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    ASSERT_GE(iLog, 0);
    Route(11, iLog);
    constexpr int THREADS = 8;
    constexpr int LINES = 10000;
    std::vector<std::thread> kThreads;
    for (int iThread = 0; iThread < THREADS; ++iThread)
    {
        kThreads.emplace_back(
            [iThread]
            {
                // The longest line is 20 characters of prefix, 73 of padding and a newline, so 128
                // bytes holds it with room to spare.
                char acLine[128];
                for (int iLine = 0; iLine < LINES; ++iLine)
                {
                    std::snprintf(
                        acLine, sizeof(acLine), "thread %d line %05d %s\n", iThread, iLine,
                        "padding-to-make-interleaving-visible-padding-to-make-interleaving-visible");
                    NiLogger(11, acLine);
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    NiLogger::CloseLog(iLog);

    std::ifstream kFile(kPath);
    std::string kLine;
    int aiNext[THREADS] = {};
    int iCount = 0;
    while (std::getline(kFile, kLine))
    {
        int iThread = -1, iLine = -1;
        char acPadding[100] = {};
        // %99s fits the 73-character padding inside the 100-byte buffer. A torn or merged line
        // fails either the count of 3 or the padding check.
        ASSERT_EQ(std::sscanf(kLine.c_str(), "thread %d line %d %99s", &iThread, &iLine, acPadding), 3)
            << kLine;
        ASSERT_TRUE(iThread >= 0 && iThread < THREADS) << kLine;
        // The per-thread counters require each thread's lines to appear in its own order, while
        // lines from different threads may interleave.
        ASSERT_EQ(iLine, aiNext[iThread]) << kLine;
        ASSERT_STREQ(acPadding, "padding-to-make-interleaving-visible-padding-to-make-interleaving-visible");
        ++aiNext[iThread];
        ++iCount;
    }
    // 8 threads times 10000 lines gives 80000 whole lines.
    EXPECT_EQ(iCount, THREADS * LINES);
}

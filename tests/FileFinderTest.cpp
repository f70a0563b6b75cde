/*
 * Tests a directory search that walks the entries matching a wildcard pattern and hands each to a
 * callback. ExecuteCallback calls a plain function with a user pointer and Execute calls the
 * virtual FileCallback; both return false when the entries run out or the search fails, and true
 * when a callback returned false. The finder keeps its search string and current entry, so
 * GetFullPath, IsDirectory and FindInDirectory act on the entry being visited. Stored search
 * strings come back in a normal form with lower-case folders and pattern.
 */
#include "FileFinder.h"
#include "Path.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using korvo::FileFinder;
using korvo::Path;
using namespace korvo::test;

namespace
{
// uiStopAt counts visits across all folders, nested ones included.
struct Visits
{
    std::vector<std::string> kNames;
    std::vector<std::string> kFullPaths;
    std::size_t uiStopAt = 0; // 1-based visit that returns false; 0: never
    bool bRecurse = false;
};

// The full path is read before recursing, since FindInDirectory moves the finder into the sub
// folder. Skipping "." and ".." stops the walk from revisiting a folder or its parent, and passing
// the nested result up lets a stop deep inside end the outer search too.
bool Record(const char* pcName, FileFinder* pkFinder, void* pvVisits)
{
    Visits& kVisits = *static_cast<Visits*>(pvVisits);
    char acFull[Path::BUFFER_SIZE];
    pkFinder->GetFullPath(acFull, sizeof(acFull));
    kVisits.kNames.push_back(pcName);
    kVisits.kFullPaths.push_back(acFull);
    if (kVisits.kNames.size() == kVisits.uiStopAt)
        return false;
    const bool bDots = std::strcmp(pcName, ".") == 0 || std::strcmp(pcName, "..") == 0;
    if (kVisits.bRecurse && pkFinder->IsDirectory() && !bDots)
        return pkFinder->FindInDirectory(Record, pvVisits);
    return true;
}

// Builds the text logged for a failed FindFirstFile call from a location number, the platform code
// and its message.
std::string SystemError(int iLine, int iCode, const char* pcText)
{
    return "..\\..\\source\\FileFinder@" + std::to_string(iLine) + "\n\tFindFirstFile() failed returning " +
           std::to_string(iCode) + ":\n" + pcText + "\n";
}

class FileFinderTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        // Each file holds its own relative name; B.kvf is written before A.kvf.
        for (const char* pcName : {"Data/B.kvf", "Data/A.kvf", "Data/notes.txt", "Data/Sub/C.KVF",
                                   "Data/Sub/d.txt", "Data/Sub/Deeper/E.kvf"})
            m_kDir.Write(pcName, pcName);
        char acNice[Path::BUFFER_SIZE];
        // Expected search strings are built from this normal form of the data folder, spelled in
        // lower case here.
        Path::MakeNice(acNice, sizeof(acNice), (m_kDir / "data").c_str());
        m_kNiceData = acNice;
    }

    ScratchFolder m_kDir;
    std::string m_kNiceData; // the data folder in normal form
};

// Records what Execute hands to the virtual callback, and the entry record and pattern it sees.
class RecordingFinder : public FileFinder
{
public:
    std::vector<std::string> m_kNames;
    std::vector<std::string> m_kRecordNames;
    std::string m_kPattern;

protected:
    bool FileCallback(const char* pcFileName) override
    {
        m_kNames.push_back(pcFileName);
        // Only entries without the 0x10 attribute bit go into m_kRecordNames, taken from the raw
        // find record so it can be compared with the name passed in.
        if ((m_FindData.dwFileAttributes & 0x10u) == 0)
            m_kRecordNames.push_back(m_FindData.cFileName);
        m_kPattern = m_SearchString;
        return true;
    }
};
} // namespace

TEST_F(FileFinderTest, VisitsEveryEntryInOrderUnlessStopped)
{
    FileFinder kFinder;
    Visits kAll;
    // Running out of entries yields false; A.kvf is listed before B.kvf although B.kvf was written
    // first.
    EXPECT_FALSE(kFinder.ExecuteCallback((m_kDir / "Data/*").c_str(), Record, &kAll));
    EXPECT_EQ(kAll.kNames, (std::vector<std::string>{".", "..", "A.kvf", "B.kvf", "notes.txt", "Sub"}));
    EXPECT_EQ(kFinder.GetSearchString(), m_kNiceData + "\\*");

    Visits kThree;
    kThree.uiStopAt = 3;
    // The third visit returns false, so the call yields true and the finder stays on that entry.
    EXPECT_TRUE(kFinder.ExecuteCallback((m_kDir / "Data/*").c_str(), Record, &kThree));
    EXPECT_EQ(kThree.kNames.size(), 3u);
    EXPECT_STREQ(kFinder.GetCurrentFile(), "A.kvf");
    EXPECT_FALSE(kFinder.IsDirectory());

    RecordingFinder kRecording;
    // The pattern matches regardless of case, and the stored pattern is lowered to "*.kvf".
    EXPECT_FALSE(kRecording.Execute((m_kDir / "DATA\\*.KVF").c_str()));
    EXPECT_EQ(kRecording.m_kNames, (std::vector<std::string>{"A.kvf", "B.kvf"}));
    EXPECT_EQ(kRecording.m_kRecordNames, kRecording.m_kNames);
    EXPECT_EQ(kRecording.m_kPattern, m_kNiceData + "\\*.kvf");
    FileFinder kStopsAtOnce;
    // A plain FileFinder's Execute reports a stop, and none of these searches writes a log entry.
    EXPECT_TRUE(kStopsAtOnce.Execute((m_kDir / "data/*").c_str()));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(FileFinderTest, FullPathsKeepTheEntrysCase)
{
    FileFinder kFinder;
    Visits kVisits;
    kFinder.ExecuteCallback((m_kDir / "Data/*.kvf").c_str(), Record, &kVisits);
    EXPECT_EQ(kVisits.kFullPaths,
              (std::vector<std::string>{m_kNiceData + "\\A.kvf", m_kNiceData + "\\B.kvf"}));

    char acSmall[8] = "keep";
    // With the search finished, the 8-byte buffer receives an empty string in place of "keep".
    kFinder.GetFullPath(acSmall, sizeof(acSmall));
    EXPECT_STREQ(acSmall, "");
}

TEST_F(FileFinderTest, RecursionWalksSubFoldersDepthFirst)
{
    FileFinder kFinder;
    Visits kVisits;
    kVisits.bRecurse = true;
    EXPECT_FALSE(kFinder.ExecuteCallback((m_kDir / "Data/*").c_str(), Record, &kVisits));
    const std::string kSub = m_kNiceData + "\\sub";
    // Each folder's entries follow it at once. Parent folders appear in the lower-case normal form
    // while each entry keeps its own case, as "\\sub\\Deeper" against "\\sub\\deeper\\.".
    EXPECT_EQ(kVisits.kFullPaths,
              (std::vector<std::string>{m_kNiceData + "\\.", m_kNiceData + "\\..", m_kNiceData + "\\A.kvf",
                                        m_kNiceData + "\\B.kvf", m_kNiceData + "\\notes.txt",
                                        m_kNiceData + "\\Sub", kSub + "\\.", kSub + "\\..", kSub + "\\C.KVF",
                                        kSub + "\\d.txt", kSub + "\\Deeper", kSub + "\\deeper\\.",
                                        kSub + "\\deeper\\..", kSub + "\\deeper\\E.kvf"}));
    EXPECT_EQ(kFinder.GetSearchString(), m_kNiceData + "\\*");
}

TEST_F(FileFinderTest, AfterASubFolderThePatternIsAStar)
{
    FileFinder kFinder;
    Visits kVisits;
    kVisits.bRecurse = true;
    m_kDir.MakeFolder("Data/x.kvf"); // a folder that the pattern lets through
    m_kDir.Write("Data/x.kvf/inner.kvf", "");
    // No "." or ".." appears inside x.kvf, so the sub folder is filtered by "*.kvf" too, yet
    // afterwards the stored search string ends in "\\*" rather than the pattern given.
    EXPECT_FALSE(kFinder.ExecuteCallback((m_kDir / "Data/*.kvf").c_str(), Record, &kVisits));
    EXPECT_EQ(kVisits.kNames, (std::vector<std::string>{"A.kvf", "B.kvf", "x.kvf", "inner.kvf"}));
    EXPECT_EQ(kFinder.GetSearchString(), m_kNiceData + "\\*");
}

TEST_F(FileFinderTest, AStopInsideASubFolderLeavesTheSearchThere)
{
    FileFinder kFinder;
    Visits kVisits;
    kVisits.bRecurse = true;
    // The visits run ., .., A.kvf, B.kvf, notes.txt, Sub, then ., .. and C.KVF inside Sub, which
    // is the ninth.
    kVisits.uiStopAt = 9; // C.KVF in Sub
    EXPECT_TRUE(kFinder.ExecuteCallback((m_kDir / "Data/*").c_str(), Record, &kVisits));
    EXPECT_EQ(kVisits.kNames.back(), "C.KVF");
    EXPECT_EQ(kFinder.GetSearchString(), m_kNiceData + "\\sub\\*");
}

TEST_F(FileFinderTest, FailedSearchesAreReported)
{
    FileFinder kFinder;
    Visits kVisits;
    EXPECT_FALSE(kFinder.ExecuteCallback((m_kDir / "Missing/*").c_str(), Record, &kVisits));
    EXPECT_FALSE(kFinder.ExecuteCallback((m_kDir / "Data/*.none").c_str(), Record, &kVisits));
    RecordingFinder kRecording;
    const std::string kSearch = m_kDir / "Data/*.none";
    EXPECT_FALSE(kRecording.Execute(kSearch.c_str()));
    EXPECT_TRUE(kVisits.kNames.empty());
    // A missing folder logs code 3 and an empty match logs code 2; Execute adds a warning quoting
    // the search text as passed in, while ExecuteCallback logs only the error.
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{
                  Error(0, 3, SystemError(43, 3, "The system cannot find the path specified.\r\n")),
                  Error(0, 3, SystemError(43, 2, "The system cannot find the file specified.\r\n")),
                  Error(0, 3, SystemError(73, 2, "The system cannot find the file specified.\r\n")),
                  Warning(0, 1, "FileFinder: Failed to find a file for\n\t" + kSearch + "\n"),
              }));
}

TEST_F(FileFinderTest, CopiesCarryTheSearch)
{
    FileFinder kFinder;
    Visits kVisits;
    kVisits.uiStopAt = 3;
    kFinder.ExecuteCallback((m_kDir / "Data/*").c_str(), Record, &kVisits);
    // The copy takes over both the search string and the entry the search stopped on.
    const FileFinder kCopy(kFinder);
    EXPECT_STREQ(kCopy.GetSearchString(), kFinder.GetSearchString());
    EXPECT_STREQ(kCopy.GetCurrentFile(), "A.kvf");
}

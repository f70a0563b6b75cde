/*
 * Tests the platform's folder search calls and its wildcard matcher. The local helper Enumerate
 * runs the first, next and close calls and collects the names in the order they come back. Each
 * test builds files in a ScratchFolder, then checks names and order, the entry record, or the
 * error left by a failed search. Paths are written with mixed case, backslashes or forward
 * slashes, so folders and names are matched without case and with either separator.
 */
#include "platform/Find.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace korvo::platform;

namespace
{
// Runs one whole search and returns the names in the order they came. When the first call fails,
// it returns an empty list and, if puiError is given, stores the last error there. In that case no
// handle exists, so nothing is closed.
std::vector<std::string> Enumerate(const std::string& kPattern, std::uint32_t* puiError = nullptr)
{
    std::vector<std::string> kNames;
    FindData kData;
    const FindHandle hFind = FindFirstEntry(kPattern.c_str(), kData);
    if (hFind == INVALID_FIND_HANDLE)
    {
        if (puiError)
            *puiError = ErrorGetLast();
        return kNames;
    }
    // A do-while is used because FindFirstEntry has already put the first entry into kData.
    do
        kNames.push_back(kData.cFileName);
    while (FindNextEntry(hFind, kData));
    // The loop stops on any false from FindNextEntry; this check requires that stop to be the
    // normal end of the list and not some other failure.
    EXPECT_EQ(ErrorGetLast(), ERR_NO_MORE_FILES);
    EXPECT_TRUE(FindCloseSearch(hFind));
    return kNames;
}
} // namespace

TEST(PlatformFind, DotsFirstThenSortedWithoutCase)
{
    ZIVURI_SKIP_UNLESS_POSIX("Windows enumerates in its file system's order and matches '?' the DOS way");
    ScratchFolder kDir;
    for (const char* pcName : {"b.kvf", "A.KVF", "c.txt", "_x", "Zeta", "alpha"})
        kDir.Write(std::string("Data/") + pcName, "");
    kDir.MakeFolder("Data/Sub");
    // "." and ".." come first, then the names compared without case, with folders mixed in among
    // files. "_x" comes before "A.KVF", which holds when case is folded to lower case, since '_'
    // (0x5F) sorts before 'a' (0x61).
    const std::vector<std::string> kAll = {".",     "..",    "_x",  "A.KVF", "alpha",
                                           "b.kvf", "c.txt", "Sub", "Zeta"};
    EXPECT_EQ(Enumerate(kDir.Path() + "\\data\\*"), kAll);
    EXPECT_EQ(Enumerate(kDir / "DATA/*.*"), kAll);
    EXPECT_EQ(Enumerate(kDir / "data/*.kvf"), (std::vector<std::string>{"A.KVF", "b.kvf"}));
    // "?" takes exactly one character, so ".." matches as "." followed by ".", while "." and names
    // with no dot after their first character do not.
    EXPECT_EQ(Enumerate(kDir / "data/?.*"), (std::vector<std::string>{"..", "A.KVF", "b.kvf", "c.txt"}));
    // A pattern without wildcards finds the single entry and reports the name with its case on
    // disk.
    EXPECT_EQ(Enumerate(kDir / "data/sub"), (std::vector<std::string>{"Sub"}));
}

TEST(PlatformFind, EntryRecordDescribesTheEntry)
{
    ScratchFolder kDir;
    kDir.Write("f/Ten.bin", "0123456789");
    kDir.MakeFolder("f/Folder");
    FindData kData;
    const FindHandle hFind = FindFirstEntry((kDir / "f/t*").c_str(), kData);
    ASSERT_NE(hFind, INVALID_FIND_HANDLE);
    EXPECT_STREQ(kData.cFileName, "Ten.bin");
    // No short name is produced, so cAlternateFileName stays empty.
    EXPECT_STREQ(kData.cAlternateFileName, "");
    EXPECT_EQ(kData.nFileSizeLow, 10u);
    EXPECT_EQ(kData.dwFileAttributes & ATTRIBUTE_DIRECTORY, 0u);
    FileAttributeData kInfo;
    FileGetAttributeData((kDir / "f/Ten.bin").c_str(), kInfo);
    EXPECT_EQ(korvo::FileTimeToUInt64(kData.ftLastWriteTime), korvo::FileTimeToUInt64(kInfo.kLastWriteTime));
    FindCloseSearch(hFind);

    const FindHandle hFolder = FindFirstEntry((kDir / "f/folder").c_str(), kData);
    // A folder's record has the directory bit and no other attribute bit.
    EXPECT_EQ(kData.dwFileAttributes, ATTRIBUTE_DIRECTORY);
    FindCloseSearch(hFolder);
}

TEST(PlatformFind, FailuresTellAMissingFolderFromNoMatch)
{
    ScratchFolder kDir;
    kDir.Write("d/file.txt", "");
    const struct
    {
        std::string kPattern;
        std::uint32_t uiError;
    } akCases[] = {
        {kDir / "d/*.kvf", ERR_FILE_NOT_FOUND},
        {kDir / "missing/*", ERR_PATH_NOT_FOUND},
        {kDir / "d/file.txt/*", ERR_PATH_NOT_FOUND},
        {kDir / "d/", ERR_FILE_NOT_FOUND},
    };
    // A pattern with no match in an existing folder gives ERR_FILE_NOT_FOUND. A missing folder, or
    // a file used as a folder, gives ERR_PATH_NOT_FOUND. A pattern ending in a separator has an
    // empty name and finds nothing.
    for (const auto& kCase : akCases)
    {
        std::uint32_t uiError = 0;
        EXPECT_TRUE(Enumerate(kCase.kPattern, &uiError).empty()) << kCase.kPattern;
        EXPECT_EQ(uiError, kCase.uiError) << kCase.kPattern;
    }
    FindData kData;
    EXPECT_FALSE(FindNextEntry(INVALID_FIND_HANDLE, kData));
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_HANDLE);
}

TEST(PlatformFind, PatternsMatchWithoutCase)
{
    // "*.*" also matches a name without a dot. A "*" may swallow a later "b", as in "aXbYbZc". An
    // empty pattern matches only an empty name.
    const struct
    {
        const char* pcPattern;
        const char* pcName;
        bool bMatches;
    } akCases[] = {
        {"*", "anything", true},
        {"*.*", "noext", true},
        {"*.kvf", "DATA.KVF", true},
        {"*.kvf", "data.kvf2", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXcYb", false},
        {"", "", true},
        {"", "x", false},
        {"w?ll.dds", "WALL.DDS", true},
    };
    for (const auto& kCase : akCases)
        EXPECT_EQ(MatchesPattern(kCase.pcPattern, kCase.pcName), kCase.bMatches)
            << kCase.pcPattern << " / " << kCase.pcName;
}

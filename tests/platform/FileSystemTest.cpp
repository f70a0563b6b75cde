/*
 * Exercises the platform file system calls on real files in a ScratchFolder. Covers attributes,
 * times and sizes; delete; copy; nested folder creation; and lookups that ignore letter case yet
 * must notice new, deleted and renamed entries. Names are given in a different letter case and
 * with either separator from how they were written. Each failure is checked through ErrorGetLast
 * against Windows-style codes. Several tests set folder times back to 2020, so a folder looks long
 * unchanged when the lookups run.
 */
#include "platform/FileSystem.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korvo::platform;
using korvo::FILETIME;
using korvo::FileTimeFromUInt64;
using korvo::FileTimeToUInt64;

namespace
{
// 100-ns ticks of 2020-01-01 00:00:00 UTC since 1601.
constexpr std::uint64_t NEW_YEAR_2020 = 132223104000000000ull;
} // namespace

TEST(PlatformFileSystem, AttributesTimesAndSizeOfFilesAndFolders)
{
    ScratchFolder kDir;
    kDir.Write("Sub/File.bin", std::string(300, 'x'));
    kDir.Write(".hidden", "");
    const FILETIME kWhen = FileTimeFromUInt64(NEW_YEAR_2020 + 1234500); // 0.12345 s after
    // The name differs from the written "Sub/File.bin" in case and separator, so setting times
    // must already resolve names without case. Creation time is passed as nullptr and left alone.
    ASSERT_TRUE(FileSetTimes((kDir / "sub\\FILE.BIN").c_str(), nullptr, &kWhen, &kWhen));

    FileAttributeData kData = {};
    // An ordinary file reports ATTRIBUTE_ARCHIVE alone, and its 300 bytes fit in uiSizeLow with
    // uiSizeHigh zero.
    ASSERT_TRUE(FileGetAttributeData((kDir / "SUB/file.bin").c_str(), kData));
    EXPECT_EQ(kData.uiAttributes, ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(kData.uiSizeLow, 300u);
    EXPECT_EQ(kData.uiSizeHigh, 0u);
    // Exact equality means the 0.12345 s fraction survives both setting and reading.
    EXPECT_EQ(FileTimeToUInt64(kData.kLastWriteTime), NEW_YEAR_2020 + 1234500);
    EXPECT_EQ(FileTimeToUInt64(kData.kLastAccessTime), NEW_YEAR_2020 + 1234500);
    EXPECT_NE(FileTimeToUInt64(kData.kCreationTime), 0u);

    // The time stamps count from 1601: a file written now is younger than 2020 and older than next century.
    kDir.Write("now.txt", "n");
    ASSERT_TRUE(FileGetAttributeData((kDir / "now.txt").c_str(), kData));
    EXPECT_GT(FileTimeToUInt64(kData.kLastWriteTime), NEW_YEAR_2020);
    // The upper bound adds 80 years of 100-ns ticks to 2020: 80*365*86400 s times 10^7, about
    // 2.52e16 ticks.
    EXPECT_LT(FileTimeToUInt64(kData.kLastWriteTime), NEW_YEAR_2020 + 80ull * 365 * 24 * 3600 * 10000000);

    EXPECT_EQ(FileGetAttributes((kDir / "sub").c_str()), ATTRIBUTE_DIRECTORY);
    // A name starting with a dot reads as hidden on top of archive.
    EXPECT_EQ(FileGetAttributes((kDir / ".hidden").c_str()), ATTRIBUTE_ARCHIVE | ATTRIBUTE_HIDDEN);
    chmod((kDir / "now.txt").c_str(), 0444);
    // Taking away write permission shows up as ATTRIBUTE_READONLY.
    EXPECT_EQ(FileGetAttributes((kDir / "now.txt").c_str()), ATTRIBUTE_ARCHIVE | ATTRIBUTE_READONLY);

    // A marker value that proves a failed lookup leaves the output record untouched.
    kData.uiAttributes = 77;
    EXPECT_FALSE(FileGetAttributeData((kDir / "sub/missing").c_str(), kData));
    EXPECT_EQ(ErrorGetLast(), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(kData.uiAttributes, 77u);
    // A missing file in an existing folder is ERR_FILE_NOT_FOUND; a missing folder on the way is
    // ERR_PATH_NOT_FOUND.
    EXPECT_EQ(FileGetAttributes((kDir / "missing/file").c_str()), INVALID_ATTRIBUTES);
    EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
    if (korvo::test::IsPosixPlatform())
    {
        EXPECT_EQ(FileGetAttributes("c:\\windows"), INVALID_ATTRIBUTES); // no drives here
        EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
    }
}

TEST(PlatformFileSystem, DeleteRefusesFoldersReadOnlyAndOpenFiles)
{
    ScratchFolder kDir;
    kDir.Write("Plain.txt", "p");
    kDir.Write("ro.txt", "r");
    kDir.Write("open.txt", "o");
    kDir.MakeFolder("folder");
    chmod((kDir / "ro.txt").c_str(), 0444);
    // The handle stays open through the cases so that deleting open.txt meets it.
    const FileHandle hOpen =
        FileOpen((kDir / "open.txt").c_str(), FILE_ACCESS_READ, SHARING_READ, DISPOSITION_OPEN_EXISTING, 0);

    // Cases run in order and depend on it. The first deletes Plain.txt under another case, so the
    // second finds nothing left to delete.
    const struct
    {
        const char* pcName;
        std::uint32_t uiError; // 0: deleted
    } akCases[] = {
        {"plain.TXT", 0},
        {"plain.txt", ERR_FILE_NOT_FOUND},
        {"nowhere/plain.txt", ERR_PATH_NOT_FOUND},
        {"folder", ERR_ACCESS_DENIED},
        {"ro.txt", ERR_ACCESS_DENIED},
        {"open.txt", ERR_SHARING_VIOLATION},
    };
    for (const auto& kCase : akCases)
    {
        // Success is expected only for the row whose uiError is 0; every other row must also leave
        // its code in ErrorGetLast.
        EXPECT_EQ(FileDelete((kDir / kCase.pcName).c_str()), kCase.uiError == 0) << kCase.pcName;
        if (kCase.uiError != 0)
        {
            EXPECT_EQ(ErrorGetLast(), kCase.uiError) << kCase.pcName;
        }
    }
    EXPECT_FALSE(kDir.Exists("Plain.txt"));
    EXPECT_TRUE(kDir.Exists("open.txt"));
    FileClose(hOpen);
    // Once the handle is closed, the same delete goes through.
    EXPECT_TRUE(FileDelete((kDir / "open.txt").c_str()));
}

TEST(PlatformFileSystem, CopyKeepsContentsAndTimeAndNeverTruncatesItsSource)
{
    ScratchFolder kDir;
    kDir.Write("a.txt", "old a");
    kDir.Write("b.txt", std::string(200000, 'b'));
    const FILETIME kWhen = FileTimeFromUInt64(NEW_YEAR_2020);
    // Only the last-write time is set, the value the copy is later checked to carry over.
    FileSetTimes((kDir / "b.txt").c_str(), nullptr, nullptr, &kWhen);

    // With fail-if-exists set, "A.TXT" matches the existing a.txt despite its case, so the copy is
    // refused and a.txt keeps "old a".
    EXPECT_FALSE(FileCopy((kDir / "b.txt").c_str(), (kDir / "A.TXT").c_str(), true));
    EXPECT_EQ(ErrorGetLast(), ERR_FILE_EXISTS);
    EXPECT_EQ(kDir.Read("a.txt"), "old a");

    // Overwriting is allowed here: a.txt gets all 200000 bytes and b.txt's last-write time.
    EXPECT_TRUE(FileCopy((kDir / "b.txt").c_str(), (kDir / "A.TXT").c_str(), false));
    EXPECT_EQ(kDir.Read("a.txt"), std::string(200000, 'b'));
    FileAttributeData kData;
    FileGetAttributeData((kDir / "a.txt").c_str(), kData);
    EXPECT_EQ(FileTimeToUInt64(kData.kLastWriteTime), NEW_YEAR_2020);

    // "B.txt" is b.txt itself. Copying a file onto itself fails with a sharing violation, and the
    // source keeps its full length.
    EXPECT_FALSE(FileCopy((kDir / "b.txt").c_str(), (kDir / "B.txt").c_str(), false));
    EXPECT_EQ(ErrorGetLast(), ERR_SHARING_VIOLATION);
    EXPECT_EQ(kDir.Read("b.txt").size(), 200000u);

    EXPECT_FALSE(FileCopy((kDir / "missing.txt").c_str(), (kDir / "c.txt").c_str(), false));
    EXPECT_EQ(ErrorGetLast(), ERR_FILE_NOT_FOUND);
    // A missing destination folder is ERR_PATH_NOT_FOUND; neither failed copy leaves a c.txt
    // behind.
    EXPECT_FALSE(FileCopy((kDir / "b.txt").c_str(), (kDir / "no/c.txt").c_str(), false));
    EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
    EXPECT_FALSE(kDir.Exists("c.txt"));
}

TEST(PlatformFileSystem, FolderCreationMakesEveryMissingFolder)
{
    ScratchFolder kDir;
    kDir.MakeFolder("Existing");
    kDir.Write("file", "f");
    // FolderCreate returns its code and also leaves it in ErrorGetLast. Rows run in order: the
    // first makes New and Deeper under the existing folder, so the second finds "new" already
    // there. A path through a file is ERR_PATH_NOT_FOUND, and a relative or empty path is
    // ERR_BAD_PATHNAME.
    const struct
    {
        std::string kPath;
        std::uint32_t uiResult;
    } akCases[] = {
        {kDir.Path() + "\\existing\\New\\Deeper", ERR_SUCCESS},
        {kDir.Path() + "/EXISTING/new", ERR_ALREADY_EXISTS},
        {kDir.Path() + "/file", ERR_ALREADY_EXISTS},
        {kDir.Path() + "/file/below", ERR_PATH_NOT_FOUND},
        {"relative\\folder", ERR_BAD_PATHNAME},
        {"", ERR_BAD_PATHNAME},
    };
    for (const auto& kCase : akCases)
    {
        EXPECT_EQ(FolderCreate(kCase.kPath.c_str()), kCase.uiResult) << kCase.kPath;
        EXPECT_EQ(ErrorGetLast(), kCase.uiResult) << kCase.kPath;
    }
    // Folders found without case are reused, and the new ones keep the case they were given: "New"
    // and "Deeper".
    EXPECT_TRUE(kDir.Exists("Existing/New/Deeper"));
    if (korvo::test::IsPosixPlatform()) // elsewhere the check itself ignores letter case
    {
        // Only the original "Existing" exists; no second folder spelled "existing" was made.
        EXPECT_FALSE(kDir.Exists("existing"));
    }
}

TEST(PlatformFileSystem, LookupsWithoutCaseSeeEveryChangeOfAFolder)
{
    ScratchFolder kDir;
    kDir.Write("Data/Wall.DDS", "w");
    // A folder unchanged for years: its listing may be kept between lookups.
    const FILETIME kOld = FileTimeFromUInt64(NEW_YEAR_2020);
    // The 2020 times make the folder look unchanged for years before the first lookups.
    ASSERT_TRUE(FileSetTimes((kDir / "Data").c_str(), nullptr, &kOld, &kOld));
    EXPECT_EQ(FileGetAttributes((kDir / "data/WALL.dds").c_str()), ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(FileGetAttributes((kDir / "data/new.txt").c_str()), INVALID_ATTRIBUTES);

    // The new file must show up at once under any case, and a deleted one must vanish, even though
    // the folder looked old a moment ago.
    kDir.Write("Data/New.TXT", "n");
    EXPECT_EQ(FileGetAttributes((kDir / "data/new.txt").c_str()), ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(FileDelete((kDir / "DATA/wall.dds").c_str()));
    EXPECT_EQ(FileGetAttributes((kDir / "data/WALL.dds").c_str()), INVALID_ATTRIBUTES);
    EXPECT_EQ(ErrorGetLast(), ERR_FILE_NOT_FOUND);
}

TEST(PlatformFileSystem, FoldersFoundWithoutCaseAreFoundAgainAfterTheyMove)
{
    ScratchFolder kDir;
    kDir.Write("Data/Sub/File.txt", "f");
    const FILETIME kOld = FileTimeFromUInt64(NEW_YEAR_2020);
    // The empty entry makes the scratch folder itself look old too.
    for (const char* pcFolder : {"Data/Sub", "Data", ""})
        FileSetTimes((kDir.Path() + "/" + pcFolder).c_str(), nullptr, &kOld, &kOld);
    EXPECT_EQ(FileGetAttributes((kDir / "DATA/SUB/FILE.TXT").c_str()), ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(FileGetAttributes((kDir / "data/sub/missing").c_str()), INVALID_ATTRIBUTES);
    EXPECT_EQ(ErrorGetLast(), ERR_FILE_NOT_FOUND);

    // After the rename the old name is a missing folder, so ERR_PATH_NOT_FOUND; the new name is
    // found without case.
    std::filesystem::rename(kDir / "Data/Sub", kDir / "Data/Other");
    EXPECT_EQ(FileGetAttributes((kDir / "data/sub/file.txt").c_str()), INVALID_ATTRIBUTES);
    EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(FileGetAttributes((kDir / "data/OTHER/file.txt").c_str()), ATTRIBUTE_ARCHIVE);

    // A new "DATA" folder replaces the moved one. The lookup finds the new file, and "other" is no
    // longer under "data".
    std::filesystem::rename(kDir / "Data", kDir / "Moved");
    kDir.Write("DATA/sub/file.txt", "again");
    EXPECT_EQ(FileGetAttributes((kDir / "data/SUB/file.TXT").c_str()), ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(FileGetAttributes((kDir / "data/other/file.txt").c_str()), INVALID_ATTRIBUTES);
}

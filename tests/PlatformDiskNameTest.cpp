/*
 * Tests DiskNameGet, which maps a name given in any case, with either separator and with dot
 * segments, to the spelling stored on disk, and tests the error codes it sets when it fails.
 */
#include "platform/DiskName.h"
#include "platform/Error.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvo::platform;

TEST(PlatformDiskName, NamesResolveToTheFilesOnDisk)
{
    // Runs only on POSIX systems.
    ZIVURI_SKIP_UNLESS_POSIX("Windows opens library names as they are");
    ScratchFolder kDir;
    kDir.Write("Data/Textures/Wall.DDS", "");
    // The names differ from the disk in case, separators and '.'/'..' segments; a missing last
    // component is kept as given, below the folder that was found.
    const struct
    {
        std::string kName;
        std::string kDiskName;
    } akCases[] = {
        {kDir.Path() + "\\data\\textures\\wall.dds", kDir / "Data/Textures/Wall.DDS"},
        {kDir.Path() + "/DATA/./x/../Textures", kDir / "Data/Textures"},
        // Only the last component is missing: the folder found, the name as given, ready to be created.
        {kDir.Path() + "\\data\\textures\\New.Log", kDir / "Data/Textures/New.Log"},
    };
    for (const auto& kCase : akCases)
    {
        char acDiskName[4096] = "";
        EXPECT_TRUE(DiskNameGet(kCase.kName.c_str(), acDiskName, sizeof(acDiskName))) << kCase.kName;
        EXPECT_EQ(acDiskName, kCase.kDiskName);
    }
}

TEST(PlatformDiskName, FailuresSayWhy)
{
    ScratchFolder kDir;
    kDir.Write("File.txt", "");
    char acDiskName[4096];
    EXPECT_FALSE(DiskNameGet(nullptr, acDiskName, sizeof(acDiskName)));
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
    const std::string kName = kDir / "File.txt";
    // A buffer exactly as long as the name leaves no room for the terminator, so the call fails
    // with ERR_FILENAME_EXCED_RANGE; one more byte is enough.
    EXPECT_FALSE(DiskNameGet(kName.c_str(), acDiskName, static_cast<std::uint32_t>(kName.size())));
    EXPECT_EQ(ErrorGetLast(), ERR_FILENAME_EXCED_RANGE);
    EXPECT_TRUE(DiskNameGet(kName.c_str(), acDiskName, static_cast<std::uint32_t>(kName.size() + 1)));
    if (korvo::test::IsPosixPlatform())
    {
        // When a folder on the way is missing, the error is ERR_PATH_NOT_FOUND.
        EXPECT_FALSE(DiskNameGet((kDir / "Missing/File.txt").c_str(), acDiskName, sizeof(acDiskName)));
        EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
    }
}

/*
 * Tests the path string helpers CanonicalizePath, AppendPath and RelativePathTo. Each writes into
 * a buffer of PATH_BUFFER_SIZE and returns false, with the last error set, when it fails. The
 * expected outputs always use backslashes, fold "." and ".." away, and never climb above a root. A
 * root is a drive, a leading separator, or "\\server\share".
 */
#include "platform/PathOps.h"
#include "platform/Error.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace korvo::platform;

TEST(PlatformPathOps, CanonicalForms)
{
    // For "c:\a\b\..\..\..\x", two ".." remove b and a, and the third stops at the root "c:\",
    // giving "c:\x". A relative path keeps the leading ".." it cannot resolve, so "a\b\..\..\..\c"
    // gives "..\c". A path that folds to nothing becomes ".". A bare "c:" gains its root
    // separator, and a trailing separator is kept.
    const struct
    {
        const char* pcIn;
        const char* pcOut;
    } akCases[] = {
        {"C:\\Data\\..\\Textures\\Wall.DDS", "C:\\Textures\\Wall.DDS"},
        {"c:\\a\\.\\b\\\\c", "c:\\a\\b\\c"},
        {"c:\\a\\b\\..\\..\\..\\x", "c:\\x"},
        {"c:\\..", "c:\\"},
        {"c:", "c:\\"},
        {"c:\\a\\", "c:\\a\\"},
        {"c:\\a\\b\\..", "c:\\a"},
        {"/home/game/../data/x.kvf", "\\home\\data\\x.kvf"},
        {"\\..\\a", "\\a"},
        {"\\\\server\\share\\..\\..\\x", "\\\\server\\share\\x"},
        {"a\\b\\..\\..\\..\\c", "..\\c"},
        {"..\\..\\a", "..\\..\\a"},
        {"a\\..", "."},
        {"", "."},
    };
    for (const auto& kCase : akCases)
    {
        char acOut[PATH_BUFFER_SIZE];
        ASSERT_TRUE(CanonicalizePath(acOut, kCase.pcIn)) << kCase.pcIn;
        EXPECT_STREQ(acOut, kCase.pcOut) << kCase.pcIn;
    }
}

TEST(PlatformPathOps, CanonicalisesInPlaceAndRefusesOverlongNames)
{
    char acPath[PATH_BUFFER_SIZE] = "c:\\x\\..\\y";
    // Input and output may be the same buffer.
    EXPECT_TRUE(CanonicalizePath(acPath, acPath));
    EXPECT_STREQ(acPath, "c:\\y");

    const std::string kLong(PATH_BUFFER_SIZE, 'a');
    // A name of exactly PATH_BUFFER_SIZE characters leaves no room for the terminator. It is
    // refused, and the output keeps its old contents.
    EXPECT_FALSE(CanonicalizePath(acPath, kLong.c_str()));
    EXPECT_EQ(ErrorGetLast(), ERR_FILENAME_EXCED_RANGE);
    EXPECT_STREQ(acPath, "c:\\y");

    wchar_t awcPath[PATH_BUFFER_SIZE];
    // The wide-character form follows the same rules: forward slashes become backslashes, and "."
    // and ".." are folded while case is kept.
    EXPECT_TRUE(CanonicalizePath(awcPath, L"C:/A/./B/../c"));
    EXPECT_STREQ(awcPath, L"C:\\A\\c");
}

TEST(PlatformPathOps, AppendInsertsOneSeparator)
{
    // Exactly one separator is placed between the two parts. The joined path is folded, so a
    // leading ".." climbs out of the first part. A second part with its own drive replaces the
    // first, and an empty second part leaves the path as it was.
    const struct
    {
        const char* pcPath;
        const char* pcMore;
        const char* pcOut;
    } akCases[] = {
        {"c:\\game\\bin\\", "data\\a.kvf", "c:\\game\\bin\\data\\a.kvf"},
        {"c:\\game\\bin", "\\data\\a.kvf", "c:\\game\\bin\\data\\a.kvf"},
        {"c:\\game\\bin", "..\\Textures", "c:\\game\\Textures"},
        {"/opt/game/", "..\\textures", "\\opt\\textures"},
        {"c:\\game", "d:\\other", "d:\\other"},
        {"c:\\game", "", "c:\\game"},
        {"", "x", "x"},
    };
    for (const auto& kCase : akCases)
    {
        char acPath[PATH_BUFFER_SIZE];
        std::strcpy(acPath, kCase.pcPath);
        ASSERT_TRUE(AppendPath(acPath, kCase.pcMore)) << kCase.pcPath << " + " << kCase.pcMore;
        EXPECT_STREQ(acPath, kCase.pcOut) << kCase.pcPath << " + " << kCase.pcMore;
    }

    char acPath[PATH_BUFFER_SIZE] = "c:\\game";
    // Joining 255 characters onto "c:\game" is expected not to fit, and a refused join leaves the
    // buffer unchanged.
    const std::string kLong(255, 'x');
    EXPECT_FALSE(AppendPath(acPath, kLong.c_str()));
    EXPECT_STREQ(acPath, "c:\\game");
}

TEST(PlatformPathOps, RelativePaths)
{
    // When bFromIsFolder is false, the file's folder is the start, so game.exe starts from
    // "c:\game\bin". Names are compared without case. A target below the start gets a ".\" prefix,
    // the start itself gives ".", and its parent gives "..". Different drives fail and leave the
    // output untouched.
    const struct
    {
        const char* pcFrom;
        bool bFromIsFolder;
        const char* pcTo;
        const char* pcOut; // null: fails
    } akCases[] = {
        {"c:\\FolderA\\FolderB\\FolderC", true, "c:\\FolderA\\FolderD\\FolderE", "..\\..\\FolderD\\FolderE"},
        {"c:\\game\\bin\\game.exe", false, "C:\\GAME\\BIN\\data", ".\\data"},
        {"c:\\game\\bin", true, "c:\\game\\bin", "."},
        {"c:\\game\\bin", true, "c:\\game", ".."},
        {"/opt/game/bin", true, "/opt/textures", "..\\..\\textures"},
        {"c:\\game", true, "d:\\game", nullptr},
    };
    for (const auto& kCase : akCases)
    {
        char acOut[PATH_BUFFER_SIZE] = "untouched";
        const bool bDone = RelativePathTo(acOut, kCase.pcFrom, kCase.bFromIsFolder, kCase.pcTo);
        EXPECT_EQ(bDone, kCase.pcOut != nullptr) << kCase.pcFrom << " -> " << kCase.pcTo;
        EXPECT_STREQ(acOut, kCase.pcOut ? kCase.pcOut : "untouched");
    }
    // The different-drive case is the last in the loop, so its ERR_NOT_SAME_DEVICE is still the
    // last error here.
    EXPECT_EQ(ErrorGetLast(), ERR_NOT_SAME_DEVICE);
}

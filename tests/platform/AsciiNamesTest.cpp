/*
 * Checks the ASCII name helpers. These include whether a name is already in normal form, and that
 * this agrees with Path::MakeNice. They also include the fast rooted check, tested against the
 * full checks on fixed names and 200000 random ones. The rest cover case folding and comparison
 * limited to ASCII, folder names that listings skip, bounded copies, and a clamped 32-bit number
 * reader. Cases sit in tables or lists, and each one streams its input into the failure message.
 */
#include "platform/AsciiNames.h"
#include "Path.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace korvo;
using namespace korvo::platform;

// The quick test must never claim a name that making it nice would change: lookups then use it as a key.
TEST(PlatformAsciiNames, NormalFormAgreesWithMakeNice)
{
    // Each name is paired with IsNormalForm's expected answer. For every name marked normal,
    // MakeNice must return it unchanged.
    const struct
    {
        const char* pcName;
        bool bNormal;
    } akCases[] = {
        {"\\data\\textures\\wall.dds", true},
        {"c:\\data\\wall.dds", true},
        {"c:\\data\\", true},
        {"data\\wall.dds", true},
        {"\\:", false}, // a bare drive named '\' gets its separator
        {"\\:\\data", true},
        {"c:", false},
        {"C:\\data", false},
        {"\\Data\\wall.dds", false},
        {"\\data/wall.dds", false},
        {"/:\\data", false},
        {"\\data\\\\wall.dds", false},
        {"\\data\\.\\wall.dds", false},
        {"\\data\\..\\wall.dds", false},
        {"\\data\\..", false},
        {"\\\\server\\share", false},
        {"", false},
    };
    for (const auto& kCase : akCases)
    {
        EXPECT_EQ(IsNormalForm(kCase.pcName), kCase.bNormal) << kCase.pcName;
        char acNice[Path::BUFFER_SIZE];
        Path::MakeNice(acNice, sizeof(acNice), kCase.pcName);
        if (kCase.bNormal)
        {
            EXPECT_STREQ(acNice, kCase.pcName);
        }
    }
    char acNice[Path::BUFFER_SIZE];
    // The one non-normal case whose MakeNice result is pinned down: the separator is appended.
    Path::MakeNice(acNice, sizeof(acNice), "\\:");
    EXPECT_STREQ(acNice, "\\:\\");
    // A backslash followed by PATH_BUFFER_SIZE letters is longer than the buffer, so it cannot be
    // normal.
    const std::string kLong = "\\" + std::string(PATH_BUFFER_SIZE, 'a');
    EXPECT_FALSE(IsNormalForm(kLong.c_str()));
    EXPECT_TRUE(IsNormalForm(L"c:\\data\\wall.dds"));
    EXPECT_FALSE(IsNormalForm(L"c:\\Data"));
}

// The word-at-a-time test says yes only where the full test and the rooted test both do, and says it for
// the names lookups mostly see, whatever their length.
TEST(PlatformAsciiNames, PlainRootedNormalFormIsNormalForm)
{
    // The length is passed explicitly, as the function takes it rather than searching for the
    // terminator.
    const auto Plain = [](const std::string& kName)
    { return IsPlainRootedNormalForm(kName.c_str(), kName.size()); };
    for (const char* pcName :
         {"\\a", "c:\\a", "\\data\\textures\\wall.dds", "z:\\x\\", "\\tmp\\zivuri_bench\\data\\file0001.txt",
          "\\a:b", "\\data\\wall.dds.", "\\1234567\\1234567"})
        EXPECT_TRUE(Plain(pcName)) << pcName;
    for (const char* pcName :
         {"\\", "c:\\", "c:", "c:a", "C:\\a", "\\:\\a", "\\\\a", "a\\b", "\\1234567\\\\b", "\\1234567\\.b",
          "\\123456\\.b", "\\a/b", "\\aB", "\\data\\wall.ddS", "\\x\\y\\.."})
        EXPECT_FALSE(Plain(pcName)) << pcName;
    // Length edge: a backslash plus PATH_BUFFER_SIZE-3 letters, PATH_BUFFER_SIZE-2 characters in
    // all, passes; one letter more fails.
    EXPECT_TRUE(Plain("\\" + std::string(PATH_BUFFER_SIZE - 3, 'a')));
    EXPECT_FALSE(Plain("\\" + std::string(PATH_BUFFER_SIZE - 2, 'a')));

    // Seed 17 makes the random names repeatable. By case index modulo 3, a name starts with "c:\",
    // "\" or nothing. It then gets up to 39 characters, three in four of them 'a' and the rest
    // drawn from acAlphabet. That alphabet mixes letters at both ends of each case, both
    // separators, the colon, the neighbours of the letter ranges and two high bytes.
    std::mt19937 kRandom(17);
    const char acAlphabet[] = {'a', 'z', '.', '\\', '/', 'A', 'Z', ':', '@', '[', '`', '{', '\xC1', '\xDA'};
    unsigned int uiPlain = 0;
    for (unsigned int uiCase = 0; uiCase < 200000; ++uiCase)
    {
        std::string kName = uiCase % 3 == 0 ? "c:\\" : (uiCase % 3 == 1 ? "\\" : "");
        const unsigned int uiLength = kRandom() % 40;
        for (unsigned int ui = 0; ui < uiLength; ++ui)
            kName += kRandom() % 4 ? 'a' : acAlphabet[kRandom() % sizeof(acAlphabet)];
        if (!Plain(kName))
            continue;
        ++uiPlain;
        // ASSERT stops at the first name the fast check accepts but the full checks reject,
        // printing that name.
        ASSERT_TRUE(IsNormalForm(kName.c_str()) && IsRootedPath(kName.c_str())) << kName;
    }
    // Unless enough names pass, the implication above would hold almost vacuously, so at least
    // 10000 of the 200000 must be plain.
    EXPECT_GT(uiPlain, 10000u);
}

TEST(PlatformAsciiNames, CaseOfAsciiLettersOnly)
{
    // Only 'A' to 'Z' are lowered; a byte above 0x7F comes back unchanged, and wide characters
    // follow the same rule.
    EXPECT_EQ(LowerAscii('Q'), 'q');
    EXPECT_EQ(LowerAscii('\xC4'), '\xC4');
    EXPECT_EQ(LowerAscii(L'Z'), L'z');
    EXPECT_TRUE(EqualsNoCase("Data\\WALL.dds", "data\\wall.DDS"));
    EXPECT_FALSE(EqualsNoCase("data", "data2"));
    // With no folding outside ASCII these two bytes stay different.
    EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4"));
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
    EXPECT_LT(CompareNoCase("Apple", "banana"), 0);
    EXPECT_GT(CompareNoCase("\xE4", "z"), 0); // bytes compare unsigned
    // Matched without letter case, as "CVS" passes like "cvs", but only whole names: "..." and
    // "cvs2" are not skipped.
    for (const char* pcName : {".", "..", "cvs", "CVS", ".MayaSwatches"})
        EXPECT_TRUE(IsSkippedFolder(pcName)) << pcName;
    for (const char* pcName : {"...", "cvs2", "textures", ""})
        EXPECT_FALSE(IsSkippedFolder(pcName)) << pcName;
}

TEST(PlatformAsciiNames, CopiesCutOrRefuse)
{
    // Four bytes hold at most three characters and the terminator, so "abcdef" is cut to "abc".
    char acOut[4] = "xyz";
    CopyTruncating(acOut, sizeof(acOut), "abcdef");
    EXPECT_STREQ(acOut, "abc");
    CopyTruncating(acOut, 0, "q"); // no room at all: nothing written
    EXPECT_STREQ(acOut, "abc");

    // "abcd" needs five bytes. A refused copy leaves an empty string rather than a partial one.
    EXPECT_FALSE(CopyIfFits(acOut, sizeof(acOut), "abcd"));
    EXPECT_STREQ(acOut, "");
    EXPECT_TRUE(CopyIfFits(acOut, sizeof(acOut), "abc"));
    EXPECT_STREQ(acOut, "abc");
    EXPECT_TRUE(CopyIfFits(acOut, sizeof(acOut), acOut + 1)); // overlapping
    EXPECT_STREQ(acOut, "bc");
}

TEST(PlatformAsciiNames, NumbersReadAsA32BitAtoi)
{
    // ParseInt32 reads like atoi. It skips leading spaces, takes one sign, stops at the first
    // non-digit, and does not read a hex prefix ("0x10" stops at 'x'). Results beyond 32 bits are
    // clamped to INT32_MAX or INT32_MIN, even for 20 digits.
    const struct
    {
        const char* pcText;
        int iValue;
    } akCases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"+12", 12},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"2147483648", 2147483647},
        {"-2147483649", -2147483647 - 1},
        {"99999999999999999999", 2147483647},
    };
    for (const auto& kCase : akCases)
        EXPECT_EQ(ParseInt32(kCase.pcText), kCase.iValue) << kCase.pcText;
}

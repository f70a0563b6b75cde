/*
 * Tests ProfileGetString and ProfileWriteString, which read and write INI-style files. Sections,
 * keys and even the file name are matched without case. A null section or key lists names instead
 * of reading a value, and on writing a null value or key removes lines. The Read helper returns
 * the count and exactly that many bytes of the buffer, so the zeros inside name lists are kept.
 * Tests of how rewritten files are laid out run only on POSIX. Others cover refused input, keeping
 * the file mode when the file is replaced, and concurrent writers within one process.
 */
#include "platform/Profile.h"
#include "platform/Error.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace korvo::platform;

namespace
{
struct ReadResult
{
    std::uint32_t uiCount;
    std::string kText;
};

// The buffer has one byte more than the size passed, and the text is cut at the returned count
// rather than at the first zero.
ReadResult Read(const std::string& kFile, const char* pcSection, const char* pcKey,
                const char* pcDefault = "dflt", std::uint32_t uiSize = 64)
{
    std::vector<char> kBuffer(uiSize + 1, '#');
    const std::uint32_t uiCount =
        ProfileGetString(pcSection, pcKey, pcDefault, kBuffer.data(), uiSize, kFile.c_str());
    return ReadResult{uiCount, std::string(kBuffer.data(), uiCount)};
}
} // namespace

TEST(PlatformProfile, ReadsAsThePrivateProfileCallsDo)
{
    ScratchFolder kDir;
    const std::string kFile = kDir.Write("Game.ini", "orphan=before any section\r\n"
                                                     "[General]\r\n"
                                                     "  Name  =  Korvo Game  \r\n"
                                                     "quoted=\"  spaced  \"\n"
                                                     "single='x'\r"
                                                     "half=\"open\n"
                                                     "mixed=\"a'\n"
                                                     "semicolon=a;b ; c\n"
                                                     "; Comment=not a key\n"
                                                     "  ;indented=comment too\n"
                                                     "no equals sign\n"
                                                     "empty=\n"
                                                     "dup=first\n"
                                                     "DUP=second\n"
                                                     "[ Spaced Section ]  trailing\n"
                                                     "k=v]x\n"
                                                     "[general]\n"
                                                     "name=second section\n"
                                                     "late=only here\n");
    // Blanks around names and values are trimmed. Matching quotes of either kind are stripped with
    // the inner blanks kept, while an unclosed or mixed quote stays. A lone "\r" also ends a line.
    // Semicolons inside a value stay, and lines starting with ';' after blanks are comments. A
    // line without '=' is no key. The first of two duplicate keys wins, and only the first section
    // with a matching name is searched. Text after a section's closing ']' is ignored, and a key
    // before any section is never found.
    const struct
    {
        const char* pcSection;
        const char* pcKey;
        const char* pcText;
    } akCases[] = {
        {"General", "Name", "Korvo Game"},
        {"GENERAL", "name", "Korvo Game"},
        {" general ", " NAME ", "Korvo Game"},
        {"General", "quoted", "  spaced  "},
        {"General", "single", "x"},
        {"General", "half", "\"open"},
        {"General", "mixed", "\"a'"},
        {"General", "semicolon", "a;b ; c"},
        {"General", "; Comment", "dflt"},
        {"General", "no equals sign", "dflt"},
        {"General", "empty", ""},
        {"General", "dup", "first"},
        {"General", "late", "dflt"}, // only the first matching section counts
        {"General", "orphan", "dflt"},
        {"spaced section", "k", "v]x"},
        {"Missing", "Name", "dflt"},
    };
    for (const auto& kCase : akCases)
    {
        // On Windows the system decides what counts as a comment line, so those cases run only on
        // POSIX.
        if (kCase.pcKey[0] == ';' && !korvo::test::IsPosixPlatform())
            continue; // what a comment is, is the system's own rule on Windows
        const ReadResult kResult = Read(kFile, kCase.pcSection, kCase.pcKey);
        EXPECT_EQ(kResult.uiCount, std::strlen(kCase.pcText)) << kCase.pcSection << "/" << kCase.pcKey;
        EXPECT_EQ(kResult.kText, kCase.pcText) << kCase.pcSection << "/" << kCase.pcKey;
    }
}

TEST(PlatformProfile, CutValuesDefaultsAndAbsentFiles)
{
    ScratchFolder kDir;
    const std::string kFile = kDir.Write("cut.ini", "[s]\nten=0123456789\n");
    // With size 11, the ten-character value fits with its terminator. With size 10, only 9
    // characters fit, so the count is size minus one.
    EXPECT_EQ(Read(kFile, "s", "ten", "", 11).uiCount, 10u);
    const ReadResult kCut = Read(kFile, "s", "ten", "", 10);
    EXPECT_EQ(kCut.uiCount, 9u);
    EXPECT_EQ(kCut.kText, "012345678");
    // Trailing blanks of a default are trimmed but leading ones are kept. A null default reads as
    // empty, and a default longer than the buffer is cut the same way as a value.
    EXPECT_EQ(Read(kFile, "s", "absent", "default   ").kText, "default"); // trailing blanks go
    EXPECT_EQ(Read(kFile, "s", "absent", "  default").kText, "  default");
    EXPECT_EQ(Read(kFile, "s", "absent", nullptr).uiCount, 0u);
    EXPECT_EQ(Read(kFile, "s", "absent", "long default", 5).uiCount, 4u);

    // A missing file still yields the default, and it leaves ERR_FILE_NOT_FOUND as the last error.
    EXPECT_EQ(Read(kDir / "none.ini", "s", "ten").kText, "dflt");
    EXPECT_EQ(ErrorGetLast(), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(Read(kDir / "CUT.INI", "S", "TEN").kText, "0123456789"); // file name without case too

    char acBuffer[4] = "abc";
    // A size of zero returns 0 and writes nothing into the buffer.
    EXPECT_EQ(ProfileGetString("s", "ten", "d", acBuffer, 0, kFile.c_str()), 0u);
    EXPECT_STREQ(acBuffer, "abc");
}

TEST(PlatformProfile, ListsSectionAndKeyNames)
{
    ScratchFolder kDir;
    const std::string kFile = kDir.Write("list.ini", "[One]\na=1\nB=2\n[Two]\n[one]\nc=3\n");
    // Section names are listed in file order, each followed by a zero. "One" and "one" both
    // appear, yet asking for "ONE"'s keys reads only the first of them.
    const ReadResult kSections = Read(kFile, nullptr, nullptr);
    EXPECT_EQ(kSections.kText, std::string("One\0Two\0one\0", 12));
    const ReadResult kKeys = Read(kFile, "ONE", nullptr);
    EXPECT_EQ(kKeys.kText, std::string("a\0B\0", 4));
    // Only whole names that fit are kept: "One\0" takes 4 of the 6 places, and adding "Two\0"
    // would need 8, so the count is 4.
    const ReadResult kCut = Read(kFile, nullptr, nullptr, "", 6);
    EXPECT_EQ(kCut.uiCount, 4u);
    EXPECT_EQ(kCut.kText, std::string("One\0", 4));
}

TEST(PlatformProfile, WritesChangeOnlyWhatTheyMust)
{
    ZIVURI_SKIP_UNLESS_POSIX("on Windows the system lays out the file it rewrites");
    ScratchFolder kDir;
    const std::string kOriginal = "; settings\r\n"
                                  "[Video]\r\n"
                                  "  Width = 640 ; note\r\n"
                                  "Height=480\r\n"
                                  "\r\n"
                                  "; audio follows\r\n"
                                  "[Audio]\r\n"
                                  "Volume=3";
    // Changing a value rewrites that line as key=value, keeping the key's spelling from the file
    // but dropping the indent and the inline note. A new key goes after the section's last key
    // line, before any blank or comment lines. A final line with no break gets one before the new
    // key. A missing section is appended at the end. A null value removes the key's line. A null
    // key removes the section up to the next header, including the blank and comment lines in
    // between. Writes that change nothing leave the file byte for byte.
    const struct
    {
        const char* pcSection;
        const char* pcKey;
        const char* pcValue;
        const char* pcExpected;
    } akCases[] = {
        {"video", "WIDTH", "800",
         "; settings\r\n[Video]\r\nWidth=800\r\nHeight=480\r\n\r\n; audio follows\r\n[Audio]\r\nVolume=3"},
        {"VIDEO", "Depth", "32",
         "; settings\r\n[Video]\r\n  Width = 640 ; note\r\nHeight=480\r\nDepth=32\r\n\r\n; audio follows\r\n"
         "[Audio]\r\nVolume=3"},
        {"Audio", "Mute", "no",
         "; settings\r\n[Video]\r\n  Width = 640 ; note\r\nHeight=480\r\n\r\n; audio follows\r\n[Audio]\r\n"
         "Volume=3\r\nMute=no\r\n"},
        {"Input", "Mouse", "on",
         "; settings\r\n[Video]\r\n  Width = 640 ; note\r\nHeight=480\r\n\r\n; audio follows\r\n[Audio]\r\n"
         "Volume=3\r\n[Input]\r\nMouse=on\r\n"},
        {"video", "height", nullptr,
         "; settings\r\n[Video]\r\n  Width = 640 ; note\r\n\r\n; audio follows\r\n"
         "[Audio]\r\nVolume=3"},
        {"video", nullptr, nullptr, "; settings\r\n[Audio]\r\nVolume=3"},
        {"Video", "Height", "480", nullptr}, // unchanged
        {"Video", "nothing", nullptr, nullptr},
        {"None", nullptr, nullptr, nullptr},
    };
    for (const auto& kCase : akCases)
    {
        // The file is rewritten for every case so that the cases do not depend on each other.
        const std::string kFile = kDir.Write("w.ini", kOriginal);
        EXPECT_TRUE(ProfileWriteString(kCase.pcSection, kCase.pcKey, kCase.pcValue, kFile.c_str()));
        EXPECT_EQ(kDir.Read("w.ini"), kCase.pcExpected ? kCase.pcExpected : kOriginal)
            << kCase.pcSection << "/" << (kCase.pcKey ? kCase.pcKey : "(null)");
    }
}

TEST(PlatformProfile, NewFilesUseCrLfAndExistingFilesKeepTheirBreaks)
{
    ZIVURI_SKIP_UNLESS_POSIX("on Windows the system lays out the file it rewrites");
    ScratchFolder kDir;
    EXPECT_TRUE(ProfileWriteString("S", "k", "v", (kDir / "new.ini").c_str()));
    // Another spelling of the file and section name reaches the same file and section, so the
    // second key joins the first.
    EXPECT_TRUE(ProfileWriteString("s", "k2", "v2", (kDir / "NEW.ini").c_str()));
    EXPECT_EQ(kDir.Read("new.ini"), "[S]\r\nk=v\r\nk2=v2\r\n");
    EXPECT_EQ(Read(kDir / "new.ini", "s", "K2").kText, "v2");

    kDir.Write("unix.ini", "[S]\nk=v\n");
    // A file that uses bare "\n" breaks keeps them for the lines added to it.
    EXPECT_TRUE(ProfileWriteString("T", "x", "y", (kDir / "unix.ini").c_str()));
    EXPECT_EQ(kDir.Read("unix.ini"), "[S]\nk=v\n[T]\nx=y\n");

    EXPECT_TRUE(ProfileWriteString("S", "k", nullptr, (kDir / "absent.ini").c_str()));
    EXPECT_FALSE(kDir.Exists("absent.ini")); // removing from nothing creates nothing
    EXPECT_FALSE(ProfileWriteString("S", "k", "v", (kDir / "nofolder/x.ini").c_str()));
    EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
}

TEST(PlatformProfile, RefusesWhatWouldBreakTheLines)
{
    ScratchFolder kDir;
    const std::string kFile = kDir.Write("safe.ini", "[S]\r\nk=v\r\n");
    const struct
    {
        const char* pcSection;
        const char* pcKey;
        const char* pcValue;
    } akCases[] = {
        {"S", "k", "two\nlines"}, {"S", "k", "cr\ronly"}, {"S", "a=b", "v"},
        {"S", " [k", "v"},        {"S", ";k", "v"},       {"S]x", "k", "v"},
        {"S\n", "k", "v"},        {"S", "k\r\n", "v"},    {nullptr, "k", "v"},
    };
    for (const auto& kCase : akCases)
    {
        EXPECT_FALSE(ProfileWriteString(kCase.pcSection, kCase.pcKey, kCase.pcValue, kFile.c_str()));
        EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
    }
    EXPECT_EQ(kDir.Read("safe.ini"), "[S]\r\nk=v\r\n");
}

TEST(PlatformProfile, ReplacesTheFileWholeAndKeepsItsMode)
{
    ZIVURI_SKIP_UNLESS_POSIX("file modes and the replace-by-rename are the POSIX writer's");
    ScratchFolder kDir;
    const std::string kFile = kDir.Write("mode.ini", "[S]\nk=v\n");
    chmod(kFile.c_str(), 0640);
    EXPECT_TRUE(ProfileWriteString("S", "k", "w", kFile.c_str()));
    struct stat kStat;
    stat(kFile.c_str(), &kStat);
    EXPECT_EQ(kStat.st_mode & 0777, 0640u);
    // Nothing but the file itself is left in the folder.
    std::size_t uiEntries = 0;
    // Only regular files are counted. A count of one means the replacement left no temporary file
    // behind in the folder.
    for (const auto& kEntry : std::filesystem::directory_iterator(kDir.Path()))
        uiEntries += kEntry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(uiEntries, 1u);
}

TEST(PlatformProfile, WritersOfOneProcessLoseNoChange)
{
    ScratchFolder kDir;
    const std::string kFile = kDir / "threads.ini";
    std::vector<std::thread> kThreads;
    // Four threads each write ten distinct keys into one file. All 40 must read back afterwards,
    // so overlapping read-modify-write cycles in one process must not lose each other's changes.
    for (int t = 0; t < 4; ++t)
    {
        kThreads.emplace_back(
            [&kFile, t]
            {
                for (int i = 0; i < 10; ++i)
                    ProfileWriteString("T", ("k" + std::to_string(t) + "_" + std::to_string(i)).c_str(), "v",
                                       kFile.c_str());
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Read(kFile, "T", ("k" + std::to_string(t) + "_" + std::to_string(i)).c_str()).kText,
                      "v");
}

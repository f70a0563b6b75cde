/*
 * Tests Path's three conversions. MakeNice lowercases a name, turns slashes into backslashes and
 * collapses '.' and '..' segments unless the name begins with a dot. MakeAbsolute and MakeRelative
 * work against the folder of the module that contains a given address, and a null address means
 * the executable. System failures are logged as errors through the capturing logger fixture, and
 * each entry holds the source line, the call, the error code and the system message, so the tests
 * compare logs exactly.
 */
#include "Path.h"
#include "support/CapturingLogger.h"

#include <cstring>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>

using korvo::Path;
using namespace korvo::test;

namespace
{
// Filling with '#' first means any character MakeNice did not write shows up as '#' in the
// comparison; the 64 spare bytes leave room beyond BUFFER_SIZE.
std::string Nice(const char* pcName, unsigned int uiSize = Path::BUFFER_SIZE)
{
    char acOut[Path::BUFFER_SIZE + 64];
    std::memset(acOut, '#', sizeof(acOut));
    Path::MakeNice(acOut, uiSize, pcName);
    return acOut;
}

// The executable's folder in normal form, with its trailing backslash.
std::string ExecutableFolder()
{
    // A null address asks for the executable's own module.
    char acModule[Path::BUFFER_SIZE];
    Path::GetModulePath(acModule, sizeof(acModule), nullptr);
    std::string kNice = Nice(acModule);
    // Keeps everything up to and including the last backslash; if there is none, rfind gives npos,
    // npos + 1 wraps to 0 and the result is empty, which the callers assert against.
    return kNice.substr(0, kNice.rfind('\\') + 1);
}

// The system's message for the module-not-found error, as it appears in the logged text.
const char* const NO_MODULE_TEXT = "The specified module could not be found.\r\n";

// Builds the expected log text: SystemError(56, "GetModuleFileName", 126, text) gives
// "..\\..\\source\\Path@56", a newline and tab, "GetModuleFileName() failed returning 126:", a
// newline, the text and a final newline.
std::string SystemError(int iLine, const char* pcCall, int iCode, const char* pcText)
{
    return "..\\..\\source\\Path@" + std::to_string(iLine) + "\n\t" + pcCall + "() failed returning " +
           std::to_string(iCode) + ":\n" + pcText + "\n";
}
} // namespace

TEST(Path, NormalForms)
{
    // Names with a leading "." or ".." keep their dot segments, while other names are
    // canonicalised; an empty name becomes ".", a bare drive gains a backslash, doubled separators
    // collapse, and a drive-relative name such as "c:relative" is only lowercased.
    const struct
    {
        const char* pcIn;
        const char* pcOut;
    } akCases[] = {
        {"C:/Data/../Textures/Wall.DDS", "c:\\textures\\wall.dds"},
        {"..\\Data\\X.txt", "..\\data\\x.txt"},   // a leading dot: not canonicalised
        {".\\PackFiles.INI", ".\\packfiles.ini"}, //
        {"./a/../B", ".\\a\\..\\b"},
        {"Data\\\\Sub\\.\\File", "data\\sub\\file"},
        {"/Home/Game/../Data/A.KVF", "\\home\\data\\a.kvf"}, // rooted like a drive
        {"\\\\Server\\Share\\..\\X", "\\\\server\\share\\x"},
        {"C:", "c:\\"},
        {"", "."},
        {"c:\\already\\nice\\", "c:\\already\\nice\\"},
        {"D:\\nice\\but\\the\\drive", "d:\\nice\\but\\the\\drive"},
        {"c:relative", "c:relative"},
        {".hidden\\x", ".hidden\\x"},
        {"\\", "\\"},
        {"c:\\a\\\\b", "c:\\a\\b"},
        {"/:odd\\name", "\\:odd\\name"}, // a slash in the drive's place is turned as well
    };
    // The input is streamed with each failure, so the report names the case that failed.
    for (const auto& kCase : akCases)
        EXPECT_EQ(Nice(kCase.pcIn), kCase.pcOut) << kCase.pcIn;
}

TEST(Path, LongNamesAreCutAndSmallBuffersLeftEmpty)
{
    // The 300-character name is cut to 259 characters: "c:\\" plus 256 letters.
    const std::string kLong = "C:\\" + std::string(297, 'A');
    EXPECT_EQ(Nice(kLong.c_str()), "c:\\" + std::string(256, 'a'));
    // "c:\\data\\file.txt" has 16 characters, so 17 leaves room for the terminator; with 16 the
    // buffer is left empty rather than holding a cut name.
    EXPECT_EQ(Nice("C:\\Data\\File.txt", 17), "c:\\data\\file.txt");
    EXPECT_EQ(Nice("C:\\Data\\File.txt", 16), ""); // does not fit: nothing rather than a cut name

    char acInPlace[Path::BUFFER_SIZE] = "C:/A/./B";
    // The same buffer is passed as source and destination, and the result still comes out whole.
    Path::MakeNice(acInPlace, sizeof(acInPlace), acInPlace);
    EXPECT_STREQ(acInPlace, "c:\\a\\b");

    wchar_t awcWide[Path::BUFFER_SIZE];
    Path::MakeNice(awcWide, Path::BUFFER_SIZE, L"..\\Data\\..\\X.TXT"); // wide names are always canonical
    EXPECT_STREQ(awcWide, L"..\\x.txt");
}

// Gives the module tests the capturing logger, so GetEntries lists the errors each call logged.
class PathModuleTest : public CapturingLoggerTest
{
};

// Relative names are joined to the executable's folder and then made nice, while names rooted by a
// drive, slash or backslash come back exactly as given.
TEST_F(PathModuleTest, MakeAbsoluteJoinsRelativeNamesToTheExecutablesFolder)
{
    const std::string kFolder = ExecutableFolder();
    ASSERT_FALSE(kFolder.empty());
    const struct
    {
        const char* pcIn;
        std::string kOut;
    } akCases[] = {
        {"Data\\A.kvf", kFolder + "data\\a.kvf"},
        {"data/Sub/../b.kvf", kFolder + "data\\b.kvf"},
        {".\\PackFiles.ini", kFolder + "packfiles.ini"},
        {"D:\\X\\Y", "D:\\X\\Y"}, // rooted: unchanged, not even made nice
        {"/Opt/X/../Y", "/Opt/X/../Y"},
        {"\\Root\\Y", "\\Root\\Y"},
    };
    for (const auto& kCase : akCases)
    {
        char acPath[Path::BUFFER_SIZE];
        std::strcpy(acPath, kCase.pcIn);
        // On success the call returns the buffer it was given.
        EXPECT_EQ(Path::MakeAbsolute(acPath, sizeof(acPath), nullptr), acPath);
        EXPECT_EQ(std::string(acPath), kCase.kOut) << kCase.pcIn;
    }
    wchar_t awcPath[Path::BUFFER_SIZE] = L"Data\\A.KVF";
    Path::MakeAbsolute(awcPath, Path::BUFFER_SIZE, nullptr);
    EXPECT_EQ(std::wstring(awcPath), std::wstring(kFolder.begin(), kFolder.end()) + L"data\\a.kvf");
    // A successful join logs nothing.
    EXPECT_TRUE(GetEntries().empty());
}

// The folder is the module path with its file name cut off at the last separator of either kind,
// and it is not made nice. The results keep their case and begin with ".\\", "." or "..\\".
TEST_F(PathModuleTest, MakeRelativeLeadsFromTheExecutablesFolder)
{
    char acModule[Path::BUFFER_SIZE];
    ASSERT_NE(Path::GetModulePath(acModule, sizeof(acModule), nullptr), nullptr);
    std::string kFolder(acModule);
    kFolder.erase(kFolder.find_last_of("/\\"));

    char acPath[Path::BUFFER_SIZE];
    std::strcpy(acPath, (kFolder + "/Data/Sub").c_str());
    EXPECT_STREQ(Path::MakeRelative(acPath, sizeof(acPath), nullptr), ".\\Data\\Sub");
    std::strcpy(acPath, kFolder.c_str());
    EXPECT_STREQ(Path::MakeRelative(acPath, sizeof(acPath), nullptr), ".");
    std::strcpy(acPath, (kFolder.substr(0, kFolder.find_last_of("/\\")) + "/Textures").c_str());
    EXPECT_STREQ(Path::MakeRelative(acPath, sizeof(acPath), nullptr), "..\\Textures");
    EXPECT_TRUE(GetEntries().empty());

    std::strcpy(acPath, "c:\\elsewhere");
    EXPECT_EQ(Path::MakeRelative(acPath, sizeof(acPath), nullptr), nullptr);
    wchar_t awcPath[Path::BUFFER_SIZE] = L"c:\\elsewhere";
    EXPECT_EQ(Path::MakeRelative(awcPath, Path::BUFFER_SIZE, nullptr), nullptr);
    const char* const pcOtherDrive = "The system cannot move the file to a different disk drive.\r\n";
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{
                                Error(0, 3, SystemError(122, "PathRelativePathTo", 17, pcOtherDrive)),
                                Error(0, 3, SystemError(137, "PathRelativePathTo", 17, pcOtherDrive)),
                            }));
}

// An address inside a library function names the library's file rather than the test program's,
// and MakeAbsolute joins to that library's folder.
TEST_F(PathModuleTest, ModulesAreNamedByAnAddressInside)
{
    using MakeNiceFunction = void (*)(char*, unsigned int, const char*);
    // The cast picks the narrow overload of MakeNice, so its address can be passed as an address
    // inside the library.
    const auto pfnInLibrary = static_cast<MakeNiceFunction>(&Path::MakeNice);
    char acName[Path::BUFFER_SIZE];
    ASSERT_NE(Path::GetModulePath(acName, sizeof(acName), reinterpret_cast<void*>(pfnInLibrary)), nullptr);
    // libZiVuri.so or ZiVuri.dll, not the test program.
    EXPECT_NE(std::string(acName).find("ZiVuri."), std::string::npos) << acName;

    char acRelative[Path::BUFFER_SIZE] = "Data/X.kvf";
    Path::MakeAbsolute(acRelative, sizeof(acRelative), reinterpret_cast<void*>(pfnInLibrary));
    std::string kFolder = Nice(acName);
    kFolder.erase(kFolder.rfind('\\') + 1);
    EXPECT_EQ(std::string(acRelative), kFolder + "data\\x.kvf");
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(PathModuleTest, UnknownModulesAreReported)
{
    // A stack variable's address lies inside no module.
    int iNotAModule = 0;
    char acBuffer[Path::BUFFER_SIZE] = "data\\a.kvf";
    wchar_t awcBuffer[Path::BUFFER_SIZE] = L"data\\a.kvf";
    EXPECT_EQ(Path::GetModulePath(acBuffer, sizeof(acBuffer), &iNotAModule), nullptr);
    EXPECT_EQ(Path::GetModulePath(awcBuffer, Path::BUFFER_SIZE, &iNotAModule), nullptr);
    // MakeAbsolute and MakeRelative log from the same lines, 56 and 67, as the narrow and wide
    // GetModulePath calls, so they share the module lookup. Each returns null and leaves the
    // buffer unchanged.
    EXPECT_EQ(Path::MakeAbsolute(acBuffer, sizeof(acBuffer), &iNotAModule), nullptr);
    EXPECT_EQ(Path::MakeRelative(awcBuffer, Path::BUFFER_SIZE, &iNotAModule), nullptr);
    EXPECT_STREQ(acBuffer, "data\\a.kvf");
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{
                                Error(0, 3, SystemError(56, "GetModuleFileName", 126, NO_MODULE_TEXT)),
                                Error(0, 3, SystemError(67, "GetModuleFileName", 126, NO_MODULE_TEXT)),
                                Error(0, 3, SystemError(56, "GetModuleFileName", 126, NO_MODULE_TEXT)),
                                Error(0, 3, SystemError(67, "GetModuleFileName", 126, NO_MODULE_TEXT)),
                            }));
}

TEST_F(PathModuleTest, AJoinThatDoesNotFitKeepsTheName)
{
    const std::string kLong(258, 'x');
    char acPath[Path::BUFFER_SIZE];
    std::strcpy(acPath, kLong.c_str());
    EXPECT_EQ(Path::MakeAbsolute(acPath, sizeof(acPath), nullptr), acPath);
    EXPECT_EQ(std::string(acPath), kLong);
    wchar_t awcPath[Path::BUFFER_SIZE];
    const std::wstring kWideLong(258, L'x');
    std::wcscpy(awcPath, kWideLong.c_str());
    EXPECT_EQ(Path::MakeAbsolute(awcPath, Path::BUFFER_SIZE, nullptr), awcPath);
    EXPECT_EQ(std::wstring(awcPath), kWideLong);
    const char* const pcTooLong = "The filename or extension is too long.\r\n";
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{
                                Error(0, 3, SystemError(90, "PathAppend", 206, pcTooLong)),
                                Error(0, 3, SystemError(108, "PathAppend", 206, pcTooLong)),
                            }));
}

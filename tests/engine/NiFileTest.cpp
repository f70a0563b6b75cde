/*
 * Tests NiFile, the engine's buffered file with read, write and append modes, together with its
 * three replaceable hooks for creating files, checking access and mapping names to disk paths.
 * Each test works in its own temporary folder named from a random number and the test's name.
 * TearDown passes null to every hook setter, which the tests show restores the defaults, so hooks
 * cannot carry over. MemoryFile and CreateFromMemoryForReading stand in for an archive that serves
 * one name, while FlatDiskName shows that files and NiLogger logs both reach the disk through the
 * disk-name hook.
 */
#include "NiFile.h"
#include "NiLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
class NiFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kFolder = std::filesystem::temp_directory_path() /
                    ("NiFileTest_" + std::to_string(std::random_device()()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_kFolder);
    }
    void TearDown() override
    {
        NiFile::SetFileCreateFunc(nullptr);
        NiFile::SetFileAccessFunc(nullptr);
        NiFile::SetDiskNameFunc(nullptr);
        std::filesystem::remove_all(m_kFolder);
    }
    std::string PathOf(const char* pcName) const { return (m_kFolder / pcName).string(); }

    std::filesystem::path m_kFolder;
};

// Serves a fixed text from memory, as an archive entry would.
class MemoryFile : public NiFile
{
public:
    // Keeps only the pointer, so the text must outlive the file; the size is the length without
    // the terminator.
    explicit MemoryFile(const char* pcText)
        : m_pcText(pcText), m_uiSize(static_cast<unsigned int>(std::strlen(pcText)))
    {
    }
    // Always reports itself open, since there is nothing that could fail to open.
    operator bool() const override { return true; }
    unsigned int Read(void* pvBuffer, unsigned int uiBytes) override
    {
        // Nothing is left once the position reaches or passes the end, so a seek beyond the text
        // makes later reads return 0 instead of wrapping the subtraction.
        unsigned int uiLeft = m_uiPosition < m_uiSize ? m_uiSize - m_uiPosition : 0;
        unsigned int uiRead = uiBytes < uiLeft ? uiBytes : uiLeft;
        std::memcpy(pvBuffer, m_pcText + m_uiPosition, uiRead);
        m_uiPosition += uiRead;
        return uiRead;
    }
    unsigned int Write(const void*, unsigned int) override { return 0; }
    // Only absolute seeks are served; any offset is taken, and a negative one turns into a large
    // position that reads treat as past the end.
    bool Seek(int iOffset, int iWhence) override
    {
        if (iWhence != ms_iSeekSet)
            return false;
        m_uiPosition = static_cast<unsigned int>(iOffset);
        return true;
    }
    unsigned int GetFileSize() const override { return m_uiSize; }

    // Counts files handed out by CreateFromMemoryForReading, so a test can tell the hook served a
    // name rather than the disk.
    static int ms_iCreated;

private:
    const char* m_pcText;
    unsigned int m_uiSize;
    unsigned int m_uiPosition = 0;
};

int MemoryFile::ms_iCreated = 0;

// Serves "packed.txt" from memory for reading only; any other name or mode goes to the default
// creator, so writes still reach the disk.
NiFile* CreateFromMemoryForReading(const char* pcName, NiFile::OpenMode eMode, unsigned int uiBufferSize)
{
    if (eMode == NiFile::READ_ONLY && std::strcmp(pcName, "packed.txt") == 0)
    {
        ++MemoryFile::ms_iCreated;
        return new MemoryFile("from memory");
    }
    return NiFile::DefaultFileCreateFunc(pcName, eMode, uiBufferSize);
}

// Answers false for every name, to show Access follows its own hook regardless of the create hook.
bool NothingExists(const char*, NiFile::OpenMode)
{
    return false;
}
} // namespace

TEST_F(NiFileTest, WriteReadSeekAndSize)
{
    std::string kPath = PathOf("data.bin");
    {
        // The 8-byte buffer is smaller than the 10 bytes written, so a size of 10 shows
        // GetFileSize counts bytes still buffered.
        NiFile kFile(kPath.c_str(), NiFile::WRITE_ONLY, 8);
        ASSERT_TRUE(kFile);
        EXPECT_EQ(kFile.Write("0123456789", 10), 10u);
        EXPECT_EQ(kFile.GetFileSize(), 10u);
        char acByte;
        // A write-only file reads nothing.
        EXPECT_EQ(kFile.Read(&acByte, 1), 0u);
    }
    {
        // Append mode keeps the 10 bytes and adds 2, giving 12 on reopening.
        NiFile kAppend(kPath.c_str(), NiFile::APPEND_ONLY);
        EXPECT_EQ(kAppend.Write("ab", 2), 2u);
    }
    NiFile kFile(kPath.c_str(), NiFile::READ_ONLY, 4);
    ASSERT_TRUE(kFile);
    EXPECT_EQ(kFile.GetFileSize(), 12u);
    EXPECT_EQ(kFile.Write("x", 1), 0u);
    char acBuffer[16] = {};
    // After "012" the position is 3; two further forward it is 5, so the next byte is '5'.
    EXPECT_EQ(kFile.Read(acBuffer, 3), 3u);
    EXPECT_STREQ(acBuffer, "012");
    EXPECT_TRUE(kFile.Seek(2, NiFile::ms_iSeekCur));
    EXPECT_EQ(kFile.Read(acBuffer, 1), 1u);
    EXPECT_EQ(acBuffer[0], '5');
    // Three back from the end of 12 bytes is position 9, so a 16-byte read stops at the end with
    // the 3 bytes "9ab".
    EXPECT_TRUE(kFile.Seek(-3, NiFile::ms_iSeekEnd));
    EXPECT_EQ(kFile.Read(acBuffer, 16), 3u);
    EXPECT_EQ(std::string(acBuffer, 3), "9ab");
    // 7 is not one of the seek origins, so the seek fails.
    EXPECT_FALSE(kFile.Seek(0, 7));
    EXPECT_TRUE(kFile.Seek(1, NiFile::ms_iSeekSet));
    EXPECT_EQ(kFile.Read(acBuffer, 1), 1u);
    EXPECT_EQ(acBuffer[0], '1');
    EXPECT_EQ(kFile.GetOpenMode(), NiFile::READ_ONLY);
}

TEST_F(NiFileTest, NamesWithBackslashesAndFilesThatDoNotOpen)
{
    std::filesystem::create_directories(m_kFolder / "sub");
    std::ofstream(m_kFolder / "sub" / "x.txt") << "x";
    // Backslashes in the name are taken as folder separators by both opening and Access.
    std::string kBackslashed = m_kFolder.string() + "\\sub\\x.txt";
    EXPECT_TRUE(NiFile(kBackslashed.c_str(), NiFile::READ_ONLY));
    EXPECT_TRUE(NiFile::Access(kBackslashed.c_str(), NiFile::READ_ONLY));

    std::string kMissing = PathOf("missing.txt");
    NiFile kFile(kMissing.c_str(), NiFile::READ_ONLY);
    EXPECT_FALSE(kFile);
    // A file that did not open reports size 0 and refuses seeks, and GetFile returns null for it.
    EXPECT_EQ(kFile.GetFileSize(), 0u);
    EXPECT_FALSE(kFile.Seek(0, NiFile::ms_iSeekSet));
    EXPECT_EQ(NiFile::GetFile(kMissing.c_str(), NiFile::READ_ONLY), nullptr);
    EXPECT_FALSE(NiFile::Access(kMissing.c_str(), NiFile::READ_ONLY));
    // Access for writing asks whether the file could be created: a missing file in an existing
    // folder can be, one in a missing folder cannot.
    EXPECT_TRUE(NiFile::Access(kMissing.c_str(), NiFile::WRITE_ONLY));
    std::string kNoFolder = PathOf("none/x.txt");
    EXPECT_FALSE(NiFile::Access(kNoFolder.c_str(), NiFile::WRITE_ONLY));
    // A folder is neither opened nor reported accessible as a readable file.
    EXPECT_FALSE(NiFile(m_kFolder.string().c_str(), NiFile::READ_ONLY));
    EXPECT_FALSE(NiFile::Access(m_kFolder.string().c_str(), NiFile::READ_ONLY));
    // A null name fails both ways.
    EXPECT_FALSE(NiFile(nullptr, NiFile::READ_ONLY));
    EXPECT_FALSE(NiFile::Access(nullptr, NiFile::READ_ONLY));
}

TEST_F(NiFileTest, HooksDecideWhereFilesComeFrom)
{
    // Before any setter runs, the getters hand back the default functions.
    EXPECT_EQ(NiFile::GetFileCreateFunc(), &NiFile::DefaultFileCreateFunc);
    EXPECT_EQ(NiFile::GetFileAccessFunc(), &NiFile::DefaultFileAccessFunc);
    NiFile::SetFileCreateFunc(CreateFromMemoryForReading);
    NiFile::SetFileAccessFunc(NothingExists);
    EXPECT_EQ(NiFile::GetFileCreateFunc(), &CreateFromMemoryForReading);

    // The buffer size is passed to the hook, which does not use it for the memory file.
    NiFile* pkFile = NiFile::GetFile("packed.txt", NiFile::READ_ONLY, 32768);
    ASSERT_NE(pkFile, nullptr);
    EXPECT_EQ(MemoryFile::ms_iCreated, 1);
    char acBuffer[32] = {};
    // The read asks for 32 bytes and gets the 11 of "from memory".
    EXPECT_EQ(pkFile->Read(acBuffer, sizeof(acBuffer)), 11u);
    EXPECT_STREQ(acBuffer, "from memory");
    EXPECT_EQ(pkFile->GetFileSize(), 11u);
    delete pkFile;

    std::string kPath = PathOf("real.txt");
    // Writing falls through to the default creator, yet the access hook still reports the new file
    // missing.
    pkFile = NiFile::GetFile(kPath.c_str(), NiFile::WRITE_ONLY);
    ASSERT_NE(pkFile, nullptr);
    EXPECT_EQ(pkFile->Write("disk", 4), 4u);
    delete pkFile;
    EXPECT_FALSE(NiFile::Access(kPath.c_str(), NiFile::READ_ONLY));

    NiFile::SetFileCreateFunc(nullptr);
    NiFile::SetFileAccessFunc(nullptr);
    // With the defaults back, Access sees the disk file, and packed.txt exists nowhere.
    EXPECT_TRUE(NiFile::Access(kPath.c_str(), NiFile::READ_ONLY));
    EXPECT_EQ(NiFile::GetFile("packed.txt", NiFile::READ_ONLY), nullptr);
}

namespace
{
// Folder that FlatDiskName maps every name into; the test sets it before installing the hook.
std::string g_kDiskFolder;

// Serves every name from one folder by its last component; refuses names that begin with "no".
bool FlatDiskName(const char* pcName, char* pcDiskName, unsigned int uiSize)
{
    std::string kName = pcName;
    // Keeps what follows the last backslash, slash or colon; with none, npos + 1 wraps to 0 and
    // the whole name is kept, e.g. "X:\anywhere\made.txt" becomes the folder plus "/made.txt".
    kName = g_kDiskFolder + "/" + kName.substr(kName.find_last_of("\\/:") + 1);
    // The "no" check looks at the name as given, so "nowhere/made.txt" is refused; the mapped name
    // must also leave room for its terminator within uiSize.
    if (std::strncmp(pcName, "no", 2) == 0 || kName.size() >= uiSize)
        return false;
    std::memcpy(pcDiskName, kName.c_str(), kName.size() + 1);
    return true;
}
} // namespace

TEST_F(NiFileTest, FilesAndLogsReachTheDiskThroughTheDiskNameHook)
{
    g_kDiskFolder = m_kFolder.string();
    NiFile::SetDiskNameFunc(FlatDiskName);
    EXPECT_EQ(NiFile::GetDiskNameFunc(), &FlatDiskName);
    {
        NiFile kFile("X:\\anywhere\\made.txt", NiFile::WRITE_ONLY);
        ASSERT_TRUE(kFile);
        EXPECT_EQ(kFile.Write("abc", 3), 3u);
    }
    // Written under one spelling and checked under another: both map to the same disk file.
    EXPECT_TRUE(NiFile::Access("elsewhere/made.txt", NiFile::READ_ONLY));
    EXPECT_FALSE(NiFile("nowhere/made.txt", NiFile::READ_ONLY));
    EXPECT_FALSE(NiFile::Access("nowhere/made.txt", NiFile::READ_ONLY));

    // Logs are named through the same hook, so this log lands in the test folder as made.log.
    const int iLog = NiLogger::OpenLog("Y:\\logs\\made.log", NiLogger::OPEN_OVERWRITE, true, true);
    ASSERT_GE(iLog, 0);
    // Another spelling of the same disk file shares the open log.
    EXPECT_EQ(NiLogger::OpenLog("Z:/made.log", NiLogger::OPEN_APPEND, false, false), iLog);
    // A name the hook refuses gives a negative log id.
    EXPECT_LT(NiLogger::OpenLog("no.log", NiLogger::OPEN_OVERWRITE, false, false), 0);
    // The id was handed out by two OpenLog calls and is closed once for each; the file stays on
    // disk afterwards.
    NiLogger::CloseLog(iLog);
    NiLogger::CloseLog(iLog);
    EXPECT_TRUE(std::filesystem::exists(m_kFolder / "made.log"));

    NiFile::SetDiskNameFunc(nullptr);
    EXPECT_EQ(NiFile::GetDiskNameFunc(), &NiFile::DefaultDiskNameFunc);
    char acTiny[4];
    // The default hook fails when the disk name cannot fit the 4-byte buffer.
    EXPECT_FALSE(NiFile::GetDiskName("long.txt", acTiny, sizeof(acTiny)));
    // An empty name is refused as well.
    EXPECT_FALSE(NiFile::GetDiskName("", acTiny, sizeof(acTiny)));
}

/*
 * Tests a file wrapper that opens through a factory, reads, writes and seeks through a held
 * handle, and answers name queries without opening anything. OpenFile returns null on failure and
 * reports the reason through an optional result pointer. Most failures log a generic message plus
 * the platform error and its text, in an order that depends on the call. Platform error codes map
 * to the wrapper's own return values where one exists and to RV_UNKNOWN_ERROR otherwise. The
 * fixture captures the log so each test can check exactly which entries a call left.
 */
#include "File.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using korvo::File;
using korvo::FilePtr;
using namespace korvo::test;

namespace
{
// Builds the text logged for a failed platform call from a location number, the call name, its
// error code and the system message.
std::string SystemError(int iLine, const char* pcCall, int iCode, const char* pcText)
{
    return "..\\..\\source\\File@" + std::to_string(iLine) + "\n\t" + pcCall + "() failed returning " +
           std::to_string(iCode) + ":\n" + pcText + "\n";
}

const char* const ACCESS_DENIED = "Access is denied.\r\n";

class FileTest : public CapturingLoggerTest
{
protected:
    // Opens through the factory with 0 as the fourth argument; the result pointer may be left null
    // when the caller does not need it.
    FilePtr Open(const std::string& kName, File::eAccess eAccess, File::eOpenMode eMode,
                 File::eReturnValues* peResult = nullptr)
    {
        return File::OpenFile(kName.c_str(), eAccess, eMode, 0, peResult);
    }

    ScratchFolder m_kDir;
};

// Reaches the protected Open of an object that is not open yet.
class OpenProbe : public File
{
public:
    // Casts plain ints to the enums so values outside them can reach the protected Open.
    static eReturnValues TryOpen(const char* pcName, int iAccess, int iMode)
    {
        NiPointer<OpenProbe> spProbe = new OpenProbe;
        const eReturnValues eResult =
            spProbe->Open(pcName, static_cast<eAccess>(iAccess), static_cast<eOpenMode>(iMode), 0);
        // A handle must exist exactly when Open returns RV_OK.
        EXPECT_EQ(spProbe->HasFileHandle(), eResult == RV_OK);
        return eResult;
    }
};
} // namespace

TEST_F(FileTest, OpenRefusesBadAccessAndModesSilently)
{
    const std::string kName = m_kDir.Write("x.bin", "x");
    // Access 0 and 4 and modes 0 and 5 are refused as invalid parameters while access 5 is
    // accepted, and none of these refusals writes a log entry.
    const struct
    {
        int iAccess;
        int iMode;
        File::eReturnValues eResult;
    } akCases[] = {
        {0, File::OM_OPEN_EXISTING, File::RV_INVALID_PARAMETER},
        {4, File::OM_OPEN_EXISTING, File::RV_INVALID_PARAMETER},
        {File::ACCESS_READ, 0, File::RV_INVALID_PARAMETER},
        {File::ACCESS_READ, 5, File::RV_INVALID_PARAMETER},
        {File::ACCESS_READ, File::OM_OPEN_EXISTING, File::RV_OK},
        {5, File::OM_OPEN_EXISTING, File::RV_OK},
    };
    for (const auto& kCase : akCases)
        EXPECT_EQ(OpenProbe::TryOpen(kName.c_str(), kCase.iAccess, kCase.iMode), kCase.eResult)
            << kCase.iAccess << "/" << kCase.iMode;
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(FileTest, FailedOpensReportTheSystemErrorAndTheName)
{
    m_kDir.MakeFolder("folder");
    m_kDir.Write("exists.txt", "e");
    // A folder cannot be opened as a file and gives access denied; code 80 has no value of its own
    // and maps to RV_UNKNOWN_ERROR.
    const struct
    {
        const char* pcName;
        File::eAccess eAccess;
        File::eOpenMode eMode;
        File::eReturnValues eResult;
        int iCode;
        const char* pcText;
    } akCases[] = {
        {"missing.txt", File::ACCESS_READ, File::OM_OPEN_EXISTING, File::RV_FILE_NOT_FOUND, 2,
         "The system cannot find the file specified.\r\n"},
        {"nowhere/x.txt", File::ACCESS_WRITE, File::OM_CREATE_ALWAYS, File::RV_PATH_NOT_FOUND, 3,
         "The system cannot find the path specified.\r\n"},
        {"folder", File::ACCESS_READ, File::OM_OPEN_EXISTING, File::RV_ACCESS_DENIED, 5, ACCESS_DENIED},
        {"exists.txt", File::ACCESS_WRITE, File::OM_CREATE_NEW, File::RV_UNKNOWN_ERROR, 80,
         "The file exists.\r\n"},
    };
    for (const auto& kCase : akCases)
    {
        // Clearing the log per case leaves only that case's pair: the platform error first, then
        // the failed-open message with the full name.
        GetLogger().Clear();
        const std::string kName = m_kDir / kCase.pcName;
        File::eReturnValues eResult = File::RV_OK;
        EXPECT_EQ(Open(kName, kCase.eAccess, kCase.eMode, &eResult), nullptr);
        EXPECT_EQ(eResult, kCase.eResult) << kCase.pcName;
        EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{
                                    Error(0, 3, SystemError(162, "CreateFile", kCase.iCode, kCase.pcText)),
                                    Error(0, 0, "Failed to open file " + kName + "\n"),
                                }));
    }
}

TEST_F(FileTest, ModesCreateTruncateAndKeep)
{
    File::eReturnValues eResult = File::RV_UNKNOWN_ERROR;
    // Each release of the smart pointer closes the handle before the next open, which matters
    // because a writer shares the file with nobody.
    FilePtr spFile =
        Open(m_kDir / "new.bin", File::ACCESS_READ | File::ACCESS_WRITE, File::OM_CREATE_NEW, &eResult);
    ASSERT_NE(spFile, nullptr);
    EXPECT_EQ(eResult, File::RV_OK);
    EXPECT_TRUE(spFile->HasFileHandle());
    EXPECT_EQ(spFile->Write(5, "hello"), File::RV_OK);
    spFile = nullptr;

    // Names match regardless of case, so "NEW.bin" reopens the five-byte file, and OM_OPEN_ALWAYS
    // keeps its contents.
    spFile = Open(m_kDir / "NEW.bin", File::ACCESS_READ, File::OM_OPEN_ALWAYS);
    unsigned int uiSize = 0;
    EXPECT_EQ(spFile->GetSize(uiSize), File::RV_OK);
    EXPECT_EQ(uiSize, 5u);
    spFile = nullptr;

    // OM_CREATE_ALWAYS empties the existing file, leaving a size of zero.
    spFile = Open(m_kDir / "new.bin", File::ACCESS_WRITE, File::OM_CREATE_ALWAYS);
    EXPECT_EQ(spFile->GetSize(uiSize), File::RV_OK);
    EXPECT_EQ(uiSize, 0u);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(FileTest, ReadingPastTheEndKeepsWhatWasThere)
{
    FilePtr spFile = Open(m_kDir.Write("ten.bin", "0123456789"), File::ACCESS_READ, File::OM_OPEN_EXISTING);
    char acBuffer[16] = {};
    // From position 6 only four of the eight requested bytes exist: the call fails, yet those four
    // bytes are stored, and the zeroed buffer ends the string after them.
    EXPECT_EQ(spFile->SeekAndRead(6, File::SEEK_FROM_BEGIN, 8, acBuffer), File::RV_UNKNOWN_ERROR);
    EXPECT_EQ(std::string(acBuffer), "6789");
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Error(0, 0, "Failed to read from file - not enough bytes\n")}));

    GetLogger().Clear();
    // Three bytes back from the end of ten is position 7, so exactly "789" is read; a zero-byte
    // Read then succeeds without logging.
    EXPECT_EQ(spFile->SeekAndRead(-3, File::SEEK_FROM_END, 3, acBuffer), File::RV_OK);
    EXPECT_EQ(std::string(acBuffer, 3), "789");
    EXPECT_EQ(spFile->Read(0, acBuffer), File::RV_OK);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(FileTest, TransfersAgainstTheAccessAreReportedTwice)
{
    const std::string kName = m_kDir.Write("rw.bin", "abc");
    FilePtr spReader = Open(kName, File::ACCESS_READ, File::OM_OPEN_EXISTING);
    // The seek part of SeekAndWrite succeeds quietly, so both write calls log the same pair of
    // entries.
    EXPECT_EQ(spReader->Write(1, "x"), File::RV_ACCESS_DENIED);
    EXPECT_EQ(spReader->SeekAndWrite(0, File::SEEK_FROM_BEGIN, 1, "x"), File::RV_ACCESS_DENIED);
    spReader = nullptr;
    FilePtr spWriter = Open(kName, File::ACCESS_WRITE, File::OM_OPEN_EXISTING);
    char c;
    EXPECT_EQ(spWriter->Read(1, &c), File::RV_ACCESS_DENIED);
    // Transfers log the generic message first and the platform error second, the reverse of a
    // failed open.
    const std::vector<LogEntry> kWriteFailure = {
        Error(0, 0, "Failed to write to file - error\n"),
        Error(0, 3, SystemError(216, "WriteFile", 5, ACCESS_DENIED))};
    std::vector<LogEntry> kExpected = kWriteFailure;
    kExpected.insert(kExpected.end(), kWriteFailure.begin(), kWriteFailure.end());
    kExpected.push_back(Error(0, 0, "Failed to read from file - error\n"));
    kExpected.push_back(Error(0, 3, SystemError(187, "ReadFile", 5, ACCESS_DENIED)));
    EXPECT_EQ(GetEntries(), kExpected);
}

TEST_F(FileTest, SeekPositionsAndTheirFailures)
{
    FilePtr spFile =
        Open(m_kDir.Write("seek.bin", std::string(100, 's')), File::ACCESS_READ, File::OM_OPEN_EXISTING);
    int iPosition = -1;
    // Without a high-part pointer the distance acts as a signed 32-bit value, so -4 from 10 gives
    // 6.
    EXPECT_EQ(spFile->Seek(10, File::SEEK_FROM_BEGIN, nullptr), File::RV_OK);
    EXPECT_EQ(spFile->GetCurrentPosition(iPosition), File::RV_OK);
    EXPECT_EQ(iPosition, 10);
    EXPECT_EQ(spFile->GetCurrentPosition(iPosition), File::RV_OK); // asking does not move it
    EXPECT_EQ(iPosition, 10);
    EXPECT_EQ(spFile->Seek(-4, File::SEEK_FROM_CURRENT, nullptr), File::RV_OK);
    spFile->GetCurrentPosition(iPosition);
    EXPECT_EQ(iPosition, 6);

    int iHigh = 1; // 4 GiB + 3, beyond the 32-bit position that GetCurrentPosition shows
    EXPECT_EQ(spFile->Seek(3, File::SEEK_FROM_BEGIN, &iHigh), File::RV_OK);
    // The high half of the resulting position is written back through the pointer.
    EXPECT_EQ(iHigh, 1);
    spFile->GetCurrentPosition(iPosition);
    EXPECT_EQ(iPosition, 3);
    iHigh = 0;
    EXPECT_EQ(spFile->Seek(-1, File::SEEK_FROM_END, &iHigh), File::RV_OK); // high 0: offset 0xFFFFFFFF
    // 100 + 0xFFFFFFFF = 0x100000063, so the high half written back is 1 and the low half is 99.
    EXPECT_EQ(iHigh, 1);
    iHigh = -1;
    EXPECT_EQ(spFile->Seek(-1, File::SEEK_FROM_END, &iHigh), File::RV_OK); // high -1: offset -1
    // 100 - 1 = 99, which fits in the low half, so the high half comes back as 0.
    EXPECT_EQ(iHigh, 0);
    spFile->GetCurrentPosition(iPosition);
    EXPECT_EQ(iPosition, 99);
    EXPECT_TRUE(GetEntries().empty());

    // Moving 101 back from the end of 100 bytes lands before the start, and method 3 lies outside
    // the enum; both fail, each logs a pair of entries, and the position stays at 99.
    EXPECT_EQ(spFile->Seek(-101, File::SEEK_FROM_END, nullptr), File::RV_UNKNOWN_ERROR);
    EXPECT_EQ(spFile->Seek(0, static_cast<File::eSeekMethod>(3), nullptr), File::RV_UNKNOWN_ERROR);
    spFile->GetCurrentPosition(iPosition);
    EXPECT_EQ(iPosition, 99);
    EXPECT_EQ(
        GetEntries(),
        (std::vector<LogEntry>{
            Error(0, 0, "Failed to seek in file\n"),
            Error(0, 3,
                  SystemError(245, "SetFilePointerEx", 131,
                              "An attempt was made to move the file pointer before the beginning of the "
                              "file.\r\n")),
            Error(0, 0, "Failed to seek in file\n"),
            Error(0, 3, SystemError(245, "SetFilePointerEx", 87, "The parameter is incorrect.\r\n")),
        }));
}

TEST_F(FileTest, SeekAndReadIsOneStepForEveryThread)
{
    // Byte i holds i % 251, so the pattern repeats only every 251 bytes and a chunk read from
    // another offset will mostly compare unequal.
    std::string kData(4096, '\0');
    for (std::size_t i = 0; i < kData.size(); ++i)
        kData[i] = static_cast<char>(i % 251);
    FilePtr spFile = Open(m_kDir.Write("shared.bin", kData), File::ACCESS_READ, File::OM_OPEN_EXISTING);
    std::atomic<int> iWrong{0};
    std::vector<std::thread> kThreads;
    for (int t = 0; t < 4; ++t)
    {
        kThreads.emplace_back(
            [&, t]
            {
                char acChunk[64];
                for (int i = 0; i < 500; ++i)
                {
                    // Offsets stay below 4000, so each 64-byte chunk ends within the 4096 bytes;
                    // for example t = 1, i = 1 gives 977 + 61 = 1038.
                    const int iOffset = (t * 977 + i * 61) % 4000;
                    // All four threads share one handle, so a chunk comes back right only if
                    // another thread's seek cannot slip between this call's seek and read; any
                    // failing or differing chunk is counted.
                    if (spFile->SeekAndRead(iOffset, File::SEEK_FROM_BEGIN, 64, acChunk) != File::RV_OK ||
                        kData.compare(static_cast<std::size_t>(iOffset), 64, acChunk, 64) != 0)
                        ++iWrong;
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(iWrong.load(), 0);
}

TEST_F(FileTest, AWriterSharesTheFileWithNobody)
{
    const std::string kName = m_kDir.Write("lock.bin", "l");
    FilePtr spWriter = Open(kName, File::ACCESS_WRITE, File::OM_OPEN_EXISTING);
    ASSERT_NE(spWriter, nullptr);
    File::eReturnValues eResult = File::RV_OK;
    // While a writer holds the file, opening it to read fails with RV_UNKNOWN_ERROR.
    EXPECT_EQ(Open(kName, File::ACCESS_READ, File::OM_OPEN_EXISTING, &eResult), nullptr);
    EXPECT_EQ(eResult, File::RV_UNKNOWN_ERROR);
    spWriter = nullptr;
    FilePtr spReader = Open(kName, File::ACCESS_READ, File::OM_OPEN_EXISTING);
    // Once the writer is gone, two readers hold the file at the same time.
    EXPECT_NE(Open(kName, File::ACCESS_READ, File::OM_OPEN_EXISTING), nullptr);
}

TEST_F(FileTest, NameQueriesMapPlatformErrors)
{
    m_kDir.Write("Data/File.txt", "f");
    const struct
    {
        const char* pcName;
        File::eReturnValues eExists;
    } akCases[] = {
        {"Data/File.txt", File::RV_OK},
        {"data\\FILE.TXT", File::RV_OK},
        {"Data", File::RV_OK},
        {"Data/none.txt", File::RV_FILE_NOT_FOUND},
        {"none/file.txt", File::RV_PATH_NOT_FOUND},
    };
    // FileExistsOnDisk and FileExists agree on every case: names match regardless of case and
    // separator, a folder counts as existing, and a missing folder in the path gives
    // RV_PATH_NOT_FOUND rather than RV_FILE_NOT_FOUND.
    for (const auto& kCase : akCases)
    {
        EXPECT_EQ(File::FileExistsOnDisk((m_kDir / kCase.pcName).c_str()), kCase.eExists) << kCase.pcName;
        EXPECT_EQ(File::FileExists((m_kDir / kCase.pcName).c_str()), kCase.eExists) << kCase.pcName;
    }
    EXPECT_EQ(File::FileExistsOnDisk(nullptr), File::RV_UNKNOWN_ERROR);

    std::uint32_t uiAttributes = 0;
    korvo::FILETIME kCreation{}, kAccess{}, kWrite{};
    EXPECT_EQ(File::GetFileInformation((m_kDir / "data").c_str(), uiAttributes, kCreation, kAccess, kWrite),
              File::RV_OK);
    // The folder carries the 0x10 attribute bit and a nonzero last-write time.
    EXPECT_EQ(uiAttributes & 0x10u, 0x10u);
    EXPECT_NE(korvo::FileTimeToUInt64(kWrite), 0u);
    const korvo::FILETIME kBefore = kWrite;
    uiAttributes = 7;
    EXPECT_EQ(File::GetFileInformation((m_kDir / "nope").c_str(), uiAttributes, kCreation, kAccess, kWrite),
              File::RV_FILE_NOT_FOUND);
    // A failed query leaves every output argument as it was.
    EXPECT_EQ(uiAttributes, 7u);
    EXPECT_EQ(korvo::FileTimeToUInt64(kWrite), korvo::FileTimeToUInt64(kBefore));
    unsigned long ulAttributes = 0;
    EXPECT_EQ(File::GetFileInformation((m_kDir / "data").c_str(), ulAttributes, kCreation, kAccess, kWrite),
              File::RV_OK);
    // The unsigned long overload fills in the same attributes.
    EXPECT_EQ(ulAttributes & 0x10u, 0x10u);
    EXPECT_EQ(File::GetFileTimes((m_kDir / "data/file.txt").c_str(), kCreation, kAccess, kWrite),
              File::RV_OK);

    EXPECT_EQ(File::DeleteFileOnDisk((m_kDir / "data/file.txt").c_str()), File::RV_OK);
    // A second delete of the same file gives RV_FILE_NOT_FOUND, and a folder cannot be deleted
    // this way.
    EXPECT_EQ(File::DeleteFileOnDisk((m_kDir / "data/file.txt").c_str()), File::RV_FILE_NOT_FOUND);
    EXPECT_EQ(File::DeleteFileOnDisk((m_kDir / "data").c_str()), File::RV_ACCESS_DENIED);
    EXPECT_TRUE(GetEntries().empty()); // the name queries report nothing
}

TEST(FileReturnValues, PlatformErrorsMapToTheirOwnValuesOrUnknown)
{
    const struct
    {
        unsigned int uiError;
        File::eReturnValues eResult;
    } akCases[] = {
        {5, File::RV_ACCESS_DENIED},  {2, File::RV_FILE_NOT_FOUND}, {3, File::RV_PATH_NOT_FOUND},
        {6, File::RV_INVALID_HANDLE}, {0, File::RV_UNKNOWN_ERROR},  {183, File::RV_UNKNOWN_ERROR},
        {87, File::RV_UNKNOWN_ERROR},
    };
    // Codes 5, 2, 3 and 6 have values of their own; 0, 183 and 87 fall back to RV_UNKNOWN_ERROR.
    for (const auto& kCase : akCases)
        EXPECT_EQ(File::ReturnValueFromError(kCase.uiError), kCase.eResult) << kCase.uiError;
}

TEST_F(FileTest, CopyPutsTheDestinationFirst)
{
    m_kDir.Write("a.txt", "aaa");
    m_kDir.Write("b.txt", "bbbb");
    // The destination comes first, so this copies b.txt over a.txt; with false as the third
    // argument an existing destination is refused.
    EXPECT_EQ(File::CopyFile((m_kDir / "a.txt").c_str(), (m_kDir / "b.txt").c_str(), false),
              File::RV_UNKNOWN_ERROR);
    EXPECT_EQ(m_kDir.Read("a.txt"), "aaa");
    EXPECT_EQ(File::CopyFile((m_kDir / "a.txt").c_str(), (m_kDir / "b.txt").c_str(), true), File::RV_OK);
    EXPECT_EQ(m_kDir.Read("a.txt"), "bbbb");
    // A missing source gives RV_FILE_NOT_FOUND, and none of these copies logs anything.
    EXPECT_EQ(File::CopyFile((m_kDir / "c.txt").c_str(), (m_kDir / "none.txt").c_str(), true),
              File::RV_FILE_NOT_FOUND);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(FileTest, CreateFolderReportsWhatThePlatformReturned)
{
    // All three missing folders are made in one call.
    EXPECT_EQ(File::CreateFolder((m_kDir / "one/two/three").c_str()), File::RV_OK);
    EXPECT_TRUE(m_kDir.Exists("one/two/three"));
    EXPECT_TRUE(GetEntries().empty());

    // An existing folder (code 183) and a relative path (code 161) both fail with
    // RV_UNKNOWN_ERROR, each logging only the platform error.
    EXPECT_EQ(File::CreateFolder((m_kDir / "one/two").c_str()), File::RV_UNKNOWN_ERROR);
    EXPECT_EQ(File::CreateFolder("relative\\folder"), File::RV_UNKNOWN_ERROR);
    EXPECT_EQ(
        GetEntries(),
        (std::vector<LogEntry>{
            Error(0, 3,
                  SystemError(84, "SHCreateDirectoryEx", 183,
                              "Cannot create a file when that file already exists.\r\n")),
            Error(0, 3, SystemError(84, "SHCreateDirectoryEx", 161, "The specified path is invalid.\r\n")),
        }));
}

TEST_F(FileTest, ClosedFilesReportAnInvalidHandle)
{
    // Raises Open and Close to public so a handle can be closed while the object lives on.
    struct ClosableFile : File
    {
        using File::Close;
        using File::Open;
    };
    NiPointer<ClosableFile> spFile = new ClosableFile;
    ASSERT_EQ(spFile->Open(m_kDir.Write("c.bin", "c").c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING, 0),
              File::RV_OK);
    spFile->Close();
    // Closing an already closed file is allowed.
    spFile->Close();
    EXPECT_FALSE(spFile->HasFileHandle());
    char c;
    unsigned int uiSize = 0;
    EXPECT_EQ(spFile->Read(1, &c), File::RV_INVALID_HANDLE);
    EXPECT_EQ(spFile->GetSize(uiSize), File::RV_INVALID_HANDLE);
    // A failed GetSize writes 0xFFFFFFFF into the size, while a failed GetCurrentPosition leaves
    // its output untouched.
    EXPECT_EQ(uiSize, 0xFFFFFFFFu);
    int iPosition = 7;
    EXPECT_EQ(spFile->GetCurrentPosition(iPosition), File::RV_INVALID_HANDLE);
    EXPECT_EQ(iPosition, 7);
    const char* pcInvalid = "The handle is invalid.\r\n";
    // Each failure logs the generic message followed by the platform error for the invalid handle.
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{
                                Error(0, 0, "Failed to read from file - error\n"),
                                Error(0, 3, SystemError(187, "ReadFile", 6, pcInvalid)),
                                Error(0, 0, "Failed to get the file-size\n"),
                                Error(0, 3, SystemError(273, "GetFileSizeEx", 6, pcInvalid)),
                                Error(0, 0, "Failed to retrieve the current position in file\n"),
                                Error(0, 3, SystemError(259, "SetFilePointerEx", 6, pcInvalid)),
                            }));
}

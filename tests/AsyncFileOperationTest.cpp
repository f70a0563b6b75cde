/*
 * Tests the asynchronous file transfer object against a scratch file holding "0123456789", opened
 * with the asynchronous flag. A read or write starts at a given offset and moves as many bytes as
 * the memory stream holds. Wait then reports WO_DONE, and GetBytesTransferred reports how many
 * bytes actually moved. The fixture captures the logger, so each test can check that nothing was
 * logged. RecordProbe exposes the protected transfer record to check a fresh object's state and
 * InitOverlapped. The remaining tests cover reads past the end, refused starts, the one-transfer
 * limit per object, and several threads reading one file at once.
 */
#include "AsyncFileOperation.h"
#include "File.h"
#include "KvSystemInfo.h"
#include "support/CapturingLogger.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using korvo::AsyncFileOperation;
using korvo::AsyncFileOperationPtr;
using korvo::File;
using korvo::FilePtr;
using korvo::MemoryStream;
using korvo::MemoryStreamPtr;
using namespace korvo::test;

namespace
{
class AsyncFileOperationTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        // Windows takes the asynchronous path only once the system is known to have it, as after the
        // library's start-up; found before the logger is captured, so its report is not seen here.
        if (!IsPosixPlatform())
            korvo::KvSystemInfo::Detect();
        CapturingLoggerTest::SetUp();
    }

    // Rewrites ten.bin on every call, so each test starts from the same ten bytes. The default
    // read-only access is what makes the Write in RefusedStartsLeaveItInactive fail.
    FilePtr OpenTen(File::eAccess eAccess = File::ACCESS_READ)
    {
        return File::OpenFile(m_kDir.Write("ten.bin", "0123456789").c_str(), eAccess, File::OM_OPEN_EXISTING,
                              File::OF_ASYNCHRONOUS, nullptr);
    }

    ScratchFolder m_kDir;
};

// Looks at the transfer record as a derived class sees it.
class RecordProbe : public AsyncFileOperation
{
public:
    using AsyncFileOperation::InitOverlapped;
    using AsyncFileOperation::m_hFile;
    using AsyncFileOperation::m_Overlapped;
    using AsyncFileOperation::m_spStream;
};

// Copies the first uiBytes of the stream's buffer into a string. The callers keep uiBytes within
// the stream's size.
std::string Contents(const MemoryStream& kStream, unsigned int uiBytes)
{
    return std::string(kStream.GetBuffer(), uiBytes);
}
} // namespace

// A fresh object counts as finished: it is not active, Wait(0) returns WO_DONE at once, and it
// reports zero bytes.
TEST_F(AsyncFileOperationTest, ANewOperationIsDoneWithNothing)
{
    AsyncFileOperationPtr spOperation = new AsyncFileOperation;
    EXPECT_FALSE(spOperation->IsActive());
    EXPECT_EQ(spOperation->Wait(0), AsyncFileOperation::WO_DONE);
    EXPECT_EQ(spOperation->GetBytesTransferred(), 0u);

    RecordProbe kProbe;
    // Before InitOverlapped, the handle holds the all-ones pointer value, and there is no stream
    // and no event.
    EXPECT_EQ(kProbe.m_hFile, reinterpret_cast<void*>(~std::uintptr_t(0)));
    EXPECT_EQ(kProbe.m_spStream, nullptr);
    EXPECT_EQ(kProbe.m_Overlapped.hEvent, nullptr);
    // InitOverlapped(100) puts 100 in the low offset word, zeroes the high word and the status,
    // and creates an event. It does not make the object active.
    ASSERT_TRUE(kProbe.InitOverlapped(100));
    EXPECT_EQ(kProbe.m_Overlapped.uiOffset, 100u);
    EXPECT_EQ(kProbe.m_Overlapped.uiOffsetHigh, 0u);
    EXPECT_EQ(kProbe.m_Overlapped.uiStatus, 0u);
    EXPECT_EQ(kProbe.m_Overlapped.Offset, 100u); // the Windows names of the same fields
    EXPECT_EQ(kProbe.m_Overlapped.OffsetHigh, 0u);
    EXPECT_EQ(kProbe.m_Overlapped.Internal, 0u);
    EXPECT_EQ(kProbe.m_Overlapped.InternalHigh, 0u);
    EXPECT_NE(kProbe.m_Overlapped.hEvent, nullptr);
    EXPECT_FALSE(kProbe.IsActive());
    // The check for async support is made only on POSIX builds, where it must always report true.
    if (IsPosixPlatform())
    {
        EXPECT_TRUE(AsyncFileOperation::AreAsyncOpsPossible());
    }
}

TEST_F(AsyncFileOperationTest, ReadFillsTheStreamOnce)
{
    FilePtr spFile = OpenTen();
    MemoryStreamPtr spStream = new MemoryStream(4);
    AsyncFileOperationPtr spOperation = new AsyncFileOperation;
    // A 4-byte stream read from offset 3 receives "3456", so the stream's size sets the transfer
    // length.
    ASSERT_TRUE(spOperation->Read(spFile, 3, spStream));
    EXPECT_TRUE(spOperation->IsActive());
    // 0xFFFFFFFFu is the largest wait this argument can take.
    EXPECT_EQ(spOperation->Wait(0xFFFFFFFFu), AsyncFileOperation::WO_DONE);
    EXPECT_EQ(spOperation->GetBytesTransferred(), 4u);
    EXPECT_EQ(Contents(*spStream, 4), "3456");

    // One object, one transfer.
    EXPECT_FALSE(spOperation->Read(spFile, 0, spStream));
    EXPECT_FALSE(spOperation->Write(spFile, 0, spStream));
    EXPECT_EQ(Contents(*spStream, 4), "3456");

    // The file's own position was not used.
    int iPosition = -1;
    spFile->GetCurrentPosition(iPosition);
    EXPECT_EQ(iPosition, 0);
    // Nothing was logged during a normal read.
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(AsyncFileOperationTest, ReadsPastTheEndReportFewerBytes)
{
    FilePtr spFile = OpenTen();
    const struct
    {
        unsigned int uiOffset;
        unsigned int uiExpected;
    } akCases[] = {{4, 6}, {10, 0}, {1000, 0}};
    for (const auto& kCase : akCases)
    {
        MemoryStreamPtr spStream = new MemoryStream(16);
        AsyncFileOperationPtr spOperation = new AsyncFileOperation;
        EXPECT_TRUE(spOperation->Read(spFile, kCase.uiOffset, spStream)) << kCase.uiOffset;
        EXPECT_EQ(spOperation->Wait(100), AsyncFileOperation::WO_DONE);
        EXPECT_EQ(spOperation->GetBytesTransferred(), kCase.uiExpected) << kCase.uiOffset;
    }
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(AsyncFileOperationTest, RefusedStartsLeaveItInactive)
{
    FilePtr spFile = OpenTen();
    MemoryStreamPtr spStream = new MemoryStream(4);
    AsyncFileOperationPtr spOperation = new AsyncFileOperation;
    // A null file or a null stream is refused before anything starts.
    EXPECT_FALSE(spOperation->Read(nullptr, 0, spStream));
    EXPECT_FALSE(spOperation->Read(spFile, 0, nullptr));
    EXPECT_FALSE(spOperation->Write(spFile, 0, spStream)); // the file is open for reading only
    EXPECT_FALSE(spOperation->IsActive());
    EXPECT_EQ(spOperation->Wait(0), AsyncFileOperation::WO_DONE);
    EXPECT_EQ(spOperation->GetBytesTransferred(), 0u);
    EXPECT_TRUE(GetEntries().empty());

    // Refused starts did not use the object up.
    EXPECT_TRUE(spOperation->Read(spFile, 0, spStream));
}

TEST_F(AsyncFileOperationTest, WriteStoresTheStreamAtItsOffset)
{
    FilePtr spFile = OpenTen(File::ACCESS_READ_WRITE);
    MemoryStreamPtr spStream = new MemoryStream(3);
    std::memcpy(spStream->GetBuffer(), "abc", 3);
    AsyncFileOperationPtr spOperation = new AsyncFileOperation;
    // Writing "abc" at offset 8 overwrites "89" and grows the file from 10 to 11 bytes, giving
    // "01234567abc".
    ASSERT_TRUE(spOperation->Write(spFile, 8, spStream));
    EXPECT_EQ(spOperation->Wait(0), AsyncFileOperation::WO_DONE);
    EXPECT_EQ(spOperation->GetBytesTransferred(), 3u);
    // Drops the test's file reference before the contents are read back from the disk.
    spFile = nullptr;
    EXPECT_EQ(m_kDir.Read("ten.bin"), "01234567abc");
}

TEST_F(AsyncFileOperationTest, OperationsOnOneFileFromManyThreads)
{
    // 1 << 18 bytes of a pattern built from the index and its high bits, so a read from a wrong
    // offset is unlikely to match the expected slice.
    std::string kData(1 << 18, '\0');
    for (std::size_t i = 0; i < kData.size(); ++i)
        kData[i] = static_cast<char>((i * 31) ^ (i >> 8));
    FilePtr spFile =
        File::OpenFile(m_kDir.Write("big.bin", kData).c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING,
                       File::OF_ASYNCHRONOUS | File::OF_RANDOM_ACCESS, nullptr);
    std::atomic<int> iWrong{0};
    std::vector<std::thread> kThreads;
    // Four threads each make 200 reads of 4096 bytes through their own stream and operation, all
    // sharing one file opened for random access. Offsets are taken modulo 262144 - 4096 = 258048,
    // so every read fits inside the file: thread 1, read 0 starts at 40503. Any failed start,
    // wait, byte count or comparison increments the atomic counter, which must end at zero.
    for (unsigned int t = 0; t < 4; ++t)
    {
        kThreads.emplace_back(
            [&, t]
            {
                for (unsigned int i = 0; i < 200; ++i)
                {
                    const unsigned int uiOffset =
                        (t * 40503u + i * 9973u) % (static_cast<unsigned int>(kData.size()) - 4096);
                    MemoryStreamPtr spStream = new MemoryStream(4096);
                    AsyncFileOperationPtr spOperation = new AsyncFileOperation;
                    if (!spOperation->Read(spFile, uiOffset, spStream) ||
                        spOperation->Wait(0xFFFFFFFFu) != AsyncFileOperation::WO_DONE ||
                        spOperation->GetBytesTransferred() != 4096 ||
                        kData.compare(uiOffset, 4096, spStream->GetBuffer(), 4096) != 0)
                        ++iWrong;
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(iWrong.load(), 0);
}

/*
 * Tests StreamingUncompressor, which reads a deflate stream from an open file at a given offset
 * and inflates it into a MemoryStream, and the per-bucket pools that hand out its instances.
 * Requests are sorted into small, medium and large buckets by compressed size. An idle pooled
 * instance is reused, a held one is not, and entries above the largest pooled size get an unpooled
 * one. The fixture empties the pools with Shutdown before and after each test and writes each
 * compressed blob after padding into a file opened for overlapped reads. Inflation tests run once
 * on the zlib callback inflater alone and once with the fast decoder in front, checking output,
 * CRC handling, failure logging and reuse after failure.
 */
#include "support/CapturingLogger.h"
#include "support/InflatePath.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <MemoryStream.h>
#include <StreamingUncompressor.h>
#include <platform/File.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvo
{
// Gives the tests a view of two internal fields, used to check buffer sizing and which inflater
// did the work.
class StreamingUncompressorTestAccess
{
public:
    // Returns the read buffer's size; the tests expect it to equal GetAllocSize of the compressed
    // size requested.
    static unsigned int ReadBufferSize(const StreamingUncompressor& kUncompressor)
    {
        return kUncompressor.m_uiReadBufferSize;
    }
    // The callback inflater leaves its input position in the zlib stream record, which starts out empty.
    static bool InflaterRan(const StreamingUncompressor& kUncompressor)
    {
        // This is false while no zlib stream exists, so an uncompressor that never reached the
        // inflater reads as not run.
        return kUncompressor.m_pZStream && kUncompressor.m_pZStream->next_in != nullptr;
    }
};
} // namespace korvo

using namespace korvo;
using namespace korvo::test;
using Access = StreamingUncompressorTestAccess;

namespace
{
std::string Text(std::size_t uiSize)
{
    std::string kText;
    // Appends numbered lines until the text reaches uiSize, then cuts it to exactly uiSize. The
    // numbers make each line differ while the rest repeats, so the text still compresses well.
    for (unsigned int ui = 0; kText.size() < uiSize; ++ui)
        kText += "line " + std::to_string(ui) + " of the text that is inflated\n";
    kText.resize(uiSize);
    return kText;
}

class StreamingUncompressorTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        // Shutdown empties the pools so pool counts start at zero. It also logs those counts,
        // which is why the log is cleared next.
        StreamingUncompressor::Shutdown();
        GetLogger().Clear();
    }
    void TearDown() override
    {
        // The handle is set only when WriteCompressed ran, and it is closed before the pools are
        // shut down.
        if (m_hFile != platform::INVALID_FILE_HANDLE)
            platform::FileClose(m_hFile);
        StreamingUncompressor::Shutdown();
        CapturingLoggerTest::TearDown();
    }

    // Writes some padding and then kCompressed into a file; returns the offset of the compressed bytes.
    unsigned int WriteCompressed(const std::string& kCompressed)
    {
        // 123 bytes of 'p' put the stream at a nonzero offset, so a reader that ignored the offset
        // would inflate padding instead.
        const std::string kPadding(123, 'p');
        const std::string kPath = m_kFolder.Write("data.bin", kPadding + kCompressed);
        // The file is opened with the overlapped hint to match the overlapped transfer record the
        // uncompressor reads through.
        m_hFile = platform::FileOpen(kPath.c_str(), platform::FILE_ACCESS_READ, platform::SHARING_READ,
                                     platform::DISPOSITION_OPEN_EXISTING, platform::FILE_HINT_OVERLAPPED);
        EXPECT_NE(m_hFile, platform::INVALID_FILE_HANDLE);
        return static_cast<unsigned int>(kPadding.size());
    }

    ScratchFolder m_kFolder;
    platform::FileHandle m_hFile = platform::INVALID_FILE_HANDLE;
};

// Inflation, once through zlib's callback inflater alone and once with the fast decoder in front.
using StreamingUncompressorPathTest = InflatePathTest<StreamingUncompressorTest>;
// Runs each TEST_P below once per inflate path; GetParam tells which path is in use.
ZIVURI_INSTANTIATE_FOR_INFLATE_PATHS(StreamingUncompressorPathTest);

// Bucket limits are inclusive, so 4096 is still small and 262144 still medium. Allocation sizes
// round up to 4096, 262144 or 1048576, and beyond 1048576 the size is used as given, for example
// 1048577.
TEST_F(StreamingUncompressorTest, BucketsAndReadBufferSizes)
{
    EXPECT_EQ(StreamingUncompressor::GetBucketFromSize(0), StreamingUncompressor::BUCKET_SMALL);
    EXPECT_EQ(StreamingUncompressor::GetBucketFromSize(4096), StreamingUncompressor::BUCKET_SMALL);
    EXPECT_EQ(StreamingUncompressor::GetBucketFromSize(4097), StreamingUncompressor::BUCKET_MEDIUM);
    EXPECT_EQ(StreamingUncompressor::GetBucketFromSize(262144), StreamingUncompressor::BUCKET_MEDIUM);
    EXPECT_EQ(StreamingUncompressor::GetBucketFromSize(262145), StreamingUncompressor::BUCKET_LARGE);
    EXPECT_EQ(StreamingUncompressor::GetBucketFromSize(5000000), StreamingUncompressor::BUCKET_LARGE);
    EXPECT_EQ(StreamingUncompressor::GetAllocSize(5), 4096u);
    EXPECT_EQ(StreamingUncompressor::GetAllocSize(4097), 262144u);
    EXPECT_EQ(StreamingUncompressor::GetAllocSize(262145), 1048576u);
    EXPECT_EQ(StreamingUncompressor::GetAllocSize(1048576), 1048576u);
    EXPECT_EQ(StreamingUncompressor::GetAllocSize(1048577), 1048577u);
}

namespace
{
// A derived uncompressor, as a test or a variant sees the transfer record and the request.
class RecordProbe : public StreamingUncompressor
{
public:
    using StreamingUncompressor::InitOverlapped;
    using StreamingUncompressor::m_Overlapped;
    using StreamingUncompressor::m_uiReadSize;
};
} // namespace

// Before InitOverlapped there is no event and no read size. Each call writes its 32-bit offset
// into the low word and zero into the high word.
TEST_F(StreamingUncompressorTest, TheTransferRecordCarriesTheOffsetAndOneEvent)
{
    NiPointer<RecordProbe> spProbe = new RecordProbe;
    EXPECT_FALSE(spProbe->IsActive());
    EXPECT_EQ(spProbe->m_uiReadSize, 0u);
    EXPECT_EQ(spProbe->m_Overlapped.hEvent, nullptr);
    ASSERT_TRUE(spProbe->InitOverlapped(4321));
    void* pvEvent = spProbe->m_Overlapped.hEvent;
    EXPECT_NE(pvEvent, nullptr);
    EXPECT_EQ(spProbe->m_Overlapped.uiOffset, 4321u);
    EXPECT_EQ(spProbe->m_Overlapped.uiOffsetHigh, 0u);
    ASSERT_TRUE(spProbe->InitOverlapped(7));
    EXPECT_EQ(spProbe->m_Overlapped.hEvent, pvEvent); // made once, then reused
    EXPECT_EQ(spProbe->m_Overlapped.uiOffset, 7u);
}

TEST_F(StreamingUncompressorTest, IdleUncompressorIsHandedOutAgain)
{
    // The raw pointer holds no reference, so the pool sees this instance as idle and hands it out
    // again on the next small request.
    StreamingUncompressor* pkFirst = StreamingUncompressor::GetUncompressor(100);
    ASSERT_NE(pkFirst, nullptr);
    NiPointer<StreamingUncompressor> spSecond = StreamingUncompressor::GetUncompressor(100);
    EXPECT_EQ(spSecond.Get(), pkFirst);
    EXPECT_EQ(StreamingUncompressor::GetPoolSize(StreamingUncompressor::BUCKET_SMALL), 1u);
}

TEST_F(StreamingUncompressorTest, HeldUncompressorIsNeverHandedToASecondCaller)
{
    NiPointer<StreamingUncompressor> spFirst = StreamingUncompressor::GetUncompressor(100);
    StreamingUncompressor* pkFirst = spFirst;
    // spFirst still holds the first instance, so a second small request, even of another size,
    // creates a new one; the pool and its list both grow to two.
    NiPointer<StreamingUncompressor> spSecond = StreamingUncompressor::GetUncompressor(4000);
    EXPECT_NE(spSecond.Get(), pkFirst);
    EXPECT_EQ(StreamingUncompressor::GetPoolSize(StreamingUncompressor::BUCKET_SMALL), 2u);
    EXPECT_EQ(StreamingUncompressor::ms_UncompressorLists[StreamingUncompressor::BUCKET_SMALL].GetSize(), 2u);
    // 5000 falls in the medium bucket, which keeps a pool of its own.
    NiPointer<StreamingUncompressor> spMedium = StreamingUncompressor::GetUncompressor(5000);
    EXPECT_EQ(StreamingUncompressor::GetPoolSize(StreamingUncompressor::BUCKET_MEDIUM), 1u);
    // Releasing the reference makes the first instance idle again, and it is the only idle small
    // one because spSecond is still held.
    spFirst = nullptr;
    EXPECT_EQ(StreamingUncompressor::GetUncompressor(1).Get(), pkFirst);
}

TEST_F(StreamingUncompressorTest, LargeEntriesGetAPrivateUncompressor)
{
    // 2000000 gets an unpooled instance, while 1048576, the largest allocation size, is still
    // served from the large pool.
    NiPointer<StreamingUncompressor> spPrivate = StreamingUncompressor::GetUncompressor(2000000);
    ASSERT_TRUE(spPrivate);
    EXPECT_FALSE(StreamingUncompressor::IsPooled(spPrivate));
    NiPointer<StreamingUncompressor> spLarge = StreamingUncompressor::GetUncompressor(1048576);
    EXPECT_TRUE(StreamingUncompressor::IsPooled(spLarge));
    spLarge = nullptr;

    // Shutdown logs one count per bucket in the order small, medium, large. The released large
    // instance counts, while the private one still held by spPrivate does not.
    StreamingUncompressor::Shutdown();
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Info(0, 0, "Allocated Uncompressors:\n"), Info(0, 0, "\t0\n"),
                                     Info(0, 0, "\t0\n"), Info(0, 0, "\t1\n")}));
}

TEST_F(StreamingUncompressorTest, ShutdownOfEmptyPoolsCountsZero)
{
    // With nothing created, the header and three zero counts are still logged.
    StreamingUncompressor::Shutdown();
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Info(0, 0, "Allocated Uncompressors:\n"), Info(0, 0, "\t0\n"),
                                     Info(0, 0, "\t0\n"), Info(0, 0, "\t0\n")}));
}

TEST_P(StreamingUncompressorPathTest, InflatesIntoTheStreamAndKeepsItsBuffers)
{
    const std::string kText = Text(20000);
    const std::string kCompressed = ZipWriter::Deflate(kText);
    const unsigned int uiOffset = WriteCompressed(kCompressed);
    const auto uiCompressed = static_cast<unsigned int>(kCompressed.size());

    // One uncompressor inflates the same entry twice, so the second round checks that state left
    // by the first does not disturb it.
    NiPointer<StreamingUncompressor> spUncompressor = StreamingUncompressor::GetUncompressor(uiCompressed);
    for (int iRound = 0; iRound < 2; ++iRound)
    {
        NiPointer<MemoryStream> spOutput = new MemoryStream(static_cast<unsigned int>(kText.size()));
        ASSERT_TRUE(
            spUncompressor->Uncompress(m_hFile, uiOffset, uiCompressed, spOutput, ZipWriter::Crc32(kText)));
        EXPECT_FALSE(spUncompressor->IsActive());
        EXPECT_EQ(spUncompressor->GetWritten(), kText.size());
        EXPECT_EQ(std::string(spOutput->GetBuffer(), spOutput->GetSize()), kText);
        // The buffer keeps the size picked from the compressed size across both rounds.
        EXPECT_EQ(Access::ReadBufferSize(*spUncompressor), StreamingUncompressor::GetAllocSize(uiCompressed));
        // Data the fast decoder takes never reach the callback inflater.
        EXPECT_EQ(Access::InflaterRan(*spUncompressor), GetParam() == InflatePath::Zlib);
    }
    // Successful inflation logs nothing.
    EXPECT_TRUE(GetEntries().empty());
}

// The fast decoder's output stands only when it carries the entry's CRC; without one, or with another,
// the callback inflater decides, and good data still inflate whatever CRC the archive recorded.
TEST_P(StreamingUncompressorPathTest, FastOutputNeedsTheMatchingCrc)
{
    const std::string kText = Text(20000);
    const std::string kCompressed = ZipWriter::Deflate(kText);
    const unsigned int uiOffset = WriteCompressed(kCompressed);
    const auto uiCompressed = static_cast<unsigned int>(kCompressed.size());
    const std::uint32_t uiCrc = ZipWriter::Crc32(kText);
    struct Case
    {
        const char* pcName;
        bool bWithCrc;
        std::uint32_t uiCrc;
        bool bFastDecoderKept;
    };
    const Case kCases[] = {
        {"no CRC", false, 0, false},
        {"matching CRC", true, uiCrc, true},
        {"other CRC", true, uiCrc ^ 0x80000000u, false},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // A private uncompressor per case, so the inflater's traces are this case's.
        NiPointer<StreamingUncompressor> spUncompressor =
            StreamingUncompressor::GetUncompressor(StreamingUncompressor::LARGE_SIZE + 1);
        NiPointer<MemoryStream> spOutput = new MemoryStream(static_cast<unsigned int>(kText.size()));
        // The 0x5A fill makes any byte the decoder did not write visible in the comparison.
        std::memset(spOutput->GetBuffer(), 0x5A, kText.size());
        ASSERT_TRUE(kCase.bWithCrc
                        ? spUncompressor->Uncompress(m_hFile, uiOffset, uiCompressed, spOutput, kCase.uiCrc)
                        : spUncompressor->Uncompress(m_hFile, uiOffset, uiCompressed, spOutput));
        EXPECT_EQ(spUncompressor->GetWritten(), kText.size());
        EXPECT_EQ(std::string(spOutput->GetBuffer(), spOutput->GetSize()), kText);
        // The inflater stays unused only when the fast path runs and its output carries the given
        // CRC. With no CRC or another CRC, the data go through the inflater.
        EXPECT_EQ(Access::InflaterRan(*spUncompressor),
                  !(kCase.bFastDecoderKept && GetParam() == InflatePath::Fast));
    }
    EXPECT_TRUE(GetEntries().empty());
}

TEST_P(StreamingUncompressorPathTest, ShortOutputIsAcceptedAndTheRestZeroed)
{
    const std::string kText = Text(3000);
    const std::string kCompressed = ZipWriter::Deflate(kText);
    const unsigned int uiOffset = WriteCompressed(kCompressed);
    NiPointer<MemoryStream> spOutput = new MemoryStream(4000);
    // 4000 bytes of 0x5A receive 3000 bytes of text; success means the first 3000 bytes hold the
    // text and the last 1000 are set to zero.
    std::memset(spOutput->GetBuffer(), 0x5A, 4000);
    NiPointer<StreamingUncompressor> spUncompressor =
        StreamingUncompressor::GetUncompressor(static_cast<unsigned int>(kCompressed.size()));
    ASSERT_TRUE(spUncompressor->Uncompress(m_hFile, uiOffset, static_cast<unsigned int>(kCompressed.size()),
                                           spOutput, ZipWriter::Crc32(kText)));
    EXPECT_EQ(std::string(spOutput->GetBuffer(), 4000), kText + std::string(1000, '\0'));
}

TEST_P(StreamingUncompressorPathTest, OutputLongerThanTheStreamFails)
{
    const std::string kText = Text(3000);
    const std::string kCompressed = ZipWriter::Deflate(kText);
    const unsigned int uiOffset = WriteCompressed(kCompressed);
    // The buffer is one byte short of the inflated size, so the stream still has output when the
    // buffer is full, and the call fails.
    NiPointer<MemoryStream> spOutput = new MemoryStream(2999);
    NiPointer<StreamingUncompressor> spUncompressor =
        StreamingUncompressor::GetUncompressor(static_cast<unsigned int>(kCompressed.size()));
    EXPECT_FALSE(spUncompressor->Uncompress(m_hFile, uiOffset, static_cast<unsigned int>(kCompressed.size()),
                                            spOutput, ZipWriter::Crc32(kText)));
    EXPECT_FALSE(spUncompressor->IsActive());
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Error(0, 0, "Error while decompressing data: <none>\n")});

    // The same uncompressor serves the next entry.
    GetLogger().Clear();
    // A failed call leaves the instance inactive and able to inflate the next entry.
    spOutput = new MemoryStream(3000);
    EXPECT_TRUE(spUncompressor->Uncompress(m_hFile, uiOffset, static_cast<unsigned int>(kCompressed.size()),
                                           spOutput, ZipWriter::Crc32(kText)));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_P(StreamingUncompressorPathTest, CorruptAndTruncatedDataFail)
{
    const std::string kCompressed = ZipWriter::Deflate(Text(3000));
    const std::uint32_t uiCrc = ZipWriter::Crc32(Text(3000));
    const unsigned int uiOffset = WriteCompressed(kCompressed);
    NiPointer<MemoryStream> spOutput = new MemoryStream(3000);
    // A size of 100 selects the small bucket, and each failing call below reuses the same
    // instance.
    NiPointer<StreamingUncompressor> spUncompressor = StreamingUncompressor::GetUncompressor(100);
    // Half of the data: the inflater runs out of input.
    EXPECT_FALSE(spUncompressor->Uncompress(
        m_hFile, uiOffset, static_cast<unsigned int>(kCompressed.size() / 2), spOutput, uiCrc));
    // The padding bytes 'p' (0x70) start a stored block whose length check fails.
    EXPECT_FALSE(spUncompressor->Uncompress(m_hFile, 0, 100, spOutput, uiCrc));
    // No output stream: refused before anything is read.
    EXPECT_FALSE(spUncompressor->Uncompress(m_hFile, uiOffset, static_cast<unsigned int>(kCompressed.size()),
                                            nullptr));
    // Only the two decode failures are logged; the null output is refused without a log entry.
    EXPECT_FALSE(spUncompressor->IsActive());
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{
                  Error(0, 0, "Error while decompressing data: <none>\n"),
                  Error(0, 0, "Error while decompressing data: invalid stored block lengths\n")}));
}

// Many threads taking uncompressors and inflating at once: no uncompressor is ever held by two of them.
TEST_P(StreamingUncompressorPathTest, ConcurrentCallersGetDistinctUncompressors)
{
    const std::string kText = Text(5000);
    const std::string kCompressed = ZipWriter::Deflate(kText);
    const unsigned int uiOffset = WriteCompressed(kCompressed);
    std::mutex kMutex;
    std::set<StreamingUncompressor*> kHeld;
    std::atomic<unsigned int> uiFailures{0};
    std::vector<std::thread> kThreads;
    // Four threads each take, use and release an uncompressor 300 times; a pointer already present
    // in kHeld would mean two threads hold it at once.
    for (int iThread = 0; iThread < 4; ++iThread)
    {
        kThreads.emplace_back(
            [&]
            {
                for (int i = 0; i < 300; ++i)
                {
                    NiPointer<StreamingUncompressor> spUncompressor =
                        StreamingUncompressor::GetUncompressor(static_cast<unsigned int>(kCompressed.size()));
                    {
                        std::lock_guard<std::mutex> kLock(kMutex);
                        if (!kHeld.insert(spUncompressor).second)
                            ++uiFailures;
                    }
                    NiPointer<MemoryStream> spOutput =
                        new MemoryStream(static_cast<unsigned int>(kText.size()));
                    if (!spUncompressor->Uncompress(m_hFile, uiOffset,
                                                    static_cast<unsigned int>(kCompressed.size()), spOutput,
                                                    ZipWriter::Crc32(kText)) ||
                        std::string(spOutput->GetBuffer(), spOutput->GetSize()) != kText)
                        ++uiFailures;
                    // The pointer leaves kHeld while its reference is still held, because kLock is
                    // destroyed before spUncompressor. Another thread therefore cannot receive it
                    // while it is still listed.
                    std::lock_guard<std::mutex> kLock(kMutex);
                    kHeld.erase(spUncompressor);
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(uiFailures.load(), 0u);
    // No more than four instances are ever held at once, so the small pool should never grow past
    // four.
    EXPECT_LE(StreamingUncompressor::GetPoolSize(StreamingUncompressor::BUCKET_SMALL), 4u);
}
} // namespace

/*
 * Decompresses raw deflate data from a file into a caller's MemoryStream, reading the compressed
 * bytes with one overlapped file read. Instances are pooled under a lock in three buckets chosen
 * by compressed size. GetUncompressor hands out an idle pooled instance or a new one, so the read
 * buffer, window and zlib state are reused; entries above LARGE_SIZE get an unpooled instance. Run
 * starts the read, tries the one-shot DeflateDecoder when a CRC is given, and falls back to zlib's
 * inflateBack, whose callbacks Read and Write wait for the read and copy the output. BecomeIdle
 * clears the file handle and output at the end of every run.
 */
#include "StreamingUncompressor.h"

#include "CriticalSection.h"
#include "CriticalSectionLock.h"
#include "DeflateDecoder.h"
#include "Logger.h"
#include "MemoryStream.h"
#include "OverlappedEvent.h"
#include "platform/Error.h"
#include "platform/File.h"

#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace korvo
{
namespace
{
// Name and location tags that the out-of-memory and event-creation errors report.
const char* const SOURCE_NAME = "..\\..\\source\\StreamingUncompressor";
constexpr int LINE_READ_BUFFER_OUT_OF_MEMORY = 241;
constexpr int LINE_WINDOW_OUT_OF_MEMORY = 269;
constexpr int LINE_STREAM_OUT_OF_MEMORY = 278;
constexpr unsigned int LINE_CREATE_EVENT = 317;
} // namespace

// One list per bucket, each holding a reference to every pooled instance. ms_UncompressorLists is
// a read-only view of the same array, and ms_PoolLock guards both.
StreamingUncompressor::UncompressorList StreamingUncompressor::ms_Pools[BUCKET_COUNT];
const StreamingUncompressor::UncompressorList (&StreamingUncompressor::ms_UncompressorLists)[BUCKET_COUNT] =
    ms_Pools;
CriticalSection StreamingUncompressor::ms_PoolLock;

StreamingUncompressor::StreamingUncompressor()
    : m_hFile(InvalidHandle()), m_uiReadSize(0), m_uiReadPos(0), m_pReadBuffer(nullptr),
      m_uiReadBufferSize(0), m_uiWritten(0), m_pZStream(nullptr), m_pWindow(nullptr), m_Overlapped{},
      m_pDecoder(nullptr)
{
}

StreamingUncompressor::~StreamingUncompressor()
{
    // The zlib state is ended and freed before the event, buffer and output go; the owned decoder
    // is deleted last.
    ReleaseZlibData();
    DestroyOverlapped();
    FreeReadBuffer();
    m_spOutput = nullptr;
    delete m_pDecoder;
}

NiPointer<StreamingUncompressor> StreamingUncompressor::GetUncompressor(unsigned int uiCompressedSize)
{
    // Entries above LARGE_SIZE get a fresh instance that is not added to any pool; it is null if
    // allocation fails.
    if (uiCompressedSize > LARGE_SIZE)
        return new (std::nothrow) StreamingUncompressor;

    CriticalSectionLock kLock(ms_PoolLock);
    // The bucket uses the same thresholds that GetAllocSize rounds buffers up to, so a pooled
    // instance's buffer already fits later entries of its bucket.
    NiTPointerList<NiPointer<StreamingUncompressor>>& kList = ms_Pools[GetBucketFromSize(uiCompressedSize)];
    for (NiTListIterator kPos = kList.GetHeadPos(); kPos;)
    {
        const NiPointer<StreamingUncompressor>& spCandidate = kList.GetNext(kPos);
        // The list's own reference is the only one of an idle uncompressor: one that a caller still
        // holds counts as busy even before its Uncompress has begun.
        if (spCandidate->GetRefCount() == 1 && !spCandidate->IsActive())
            return spCandidate;
    }
    // A failed allocation returns null and leaves the pool unchanged.
    NiPointer<StreamingUncompressor> spNew = new (std::nothrow) StreamingUncompressor;
    if (spNew)
        kList.AddTail(spNew);
    return spNew;
}

void StreamingUncompressor::Shutdown()
{
    CriticalSectionLock kLock(ms_PoolLock);
    // Logs how many instances each bucket held, then drops the lists' references.
    Logger::Log(0, 0, "Allocated Uncompressors:\n");
    for (auto& kList : ms_Pools)
    {
        Logger::Log(0, 0, "\t%i\n", static_cast<int>(kList.GetSize()));
        kList.RemoveAll();
    }
}

unsigned int StreamingUncompressor::GetPoolSize(eBuckets eBucket)
{
    CriticalSectionLock kLock(ms_PoolLock);
    // Read under the lock, since GetUncompressor may add to the lists from another thread.
    return ms_UncompressorLists[eBucket].GetSize();
}

bool StreamingUncompressor::IsPooled(const StreamingUncompressor* pkUncompressor)
{
    CriticalSectionLock kLock(ms_PoolLock);
    for (const auto& kList : ms_UncompressorLists)
    {
        for (NiTListIterator kPos = kList.GetHeadPos(); kPos;)
        {
            // Compared by address, scanning every bucket under the lock.
            if (kList.GetNext(kPos) == pkUncompressor)
                return true;
        }
    }
    return false;
}

StreamingUncompressor::eBuckets StreamingUncompressor::GetBucketFromSize(unsigned int uiSize)
{
    if (uiSize <= SMALL_SIZE)
        return BUCKET_SMALL;
    if (uiSize <= MEDIUM_SIZE)
        return BUCKET_MEDIUM;
    return BUCKET_LARGE;
}

unsigned int StreamingUncompressor::GetAllocSize(unsigned int uiSize)
{
    if (uiSize <= SMALL_SIZE)
        return SMALL_SIZE;
    if (uiSize <= MEDIUM_SIZE)
        return MEDIUM_SIZE;
    // Example: a size just above MEDIUM_SIZE gets LARGE_SIZE bytes. Only sizes above LARGE_SIZE,
    // which are never pooled, get exactly what they ask for.
    return uiSize > LARGE_SIZE ? uiSize : LARGE_SIZE;
}

bool StreamingUncompressor::Uncompress(void* pvFileHandle, unsigned int uiOffset,
                                       unsigned int uiCompressedSize, MemoryStream* pkOutput)
{
    return Run(pvFileHandle, uiOffset, uiCompressedSize, pkOutput, nullptr);
}

bool StreamingUncompressor::Uncompress(void* pvFileHandle, unsigned int uiOffset,
                                       unsigned int uiCompressedSize, MemoryStream* pkOutput,
                                       std::uint32_t uiExpectedCrc)
{
    return Run(pvFileHandle, uiOffset, uiCompressedSize, pkOutput, &uiExpectedCrc);
}

bool StreamingUncompressor::Run(void* pvFileHandle, unsigned int uiOffset, unsigned int uiCompressedSize,
                                MemoryStream* pkOutput, const std::uint32_t* puiExpectedCrc)
{
    // A run already in progress, or a missing output, is refused before any state changes.
    if (IsActive() || !pkOutput)
        return false;
    // The zlib state, a buffer large enough for the whole compressed entry and the event must all
    // exist before the read is issued into that buffer.
    if (!InitZlibData() || !AllocateReadBuffer(uiCompressedSize) || !InitOverlapped(uiOffset))
        return false;

    m_uiReadSize = uiCompressedSize;
    m_hFile = pvFileHandle;
    m_uiReadPos = 0;
    m_spOutput = pkOutput;
    m_uiWritten = 0;

    // A false return with ERR_IO_PENDING only means the read was queued; Read waits for it later.
    if (!platform::FileReadOverlapped(m_hFile, m_pReadBuffer, uiCompressedSize, m_Overlapped) &&
        platform::ErrorGetLast() != platform::ERR_IO_PENDING)
    {
        BecomeIdle();
        return false;
    }

    // With a CRC, the one-shot decoder runs first; without one, or when it fails, the inflateBack
    // path runs.
    if (!puiExpectedCrc || !DecodeWhole(pkOutput, *puiExpectedCrc))
    {
        // The callback inflater starts over from the first byte and reports whatever went wrong.
        m_uiReadPos = 0;
        m_uiWritten = 0;
        if (!Inflate())
        {
            BecomeIdle();
            return false;
        }
    }

    // A short entry is accepted, but the bytes it left untouched must not show old heap contents.
    if (m_uiWritten < pkOutput->GetSize())
        std::memset(pkOutput->GetBuffer() + m_uiWritten, 0, pkOutput->GetSize() - m_uiWritten);
    BecomeIdle();
    return true;
}

bool StreamingUncompressor::DecodeWhole(MemoryStream* pkOutput, std::uint32_t uiExpectedCrc)
{
    if (!DeflateDecoder::IsEnabled())
        return false;
    if (!m_pDecoder)
    {
        // Created on first use and kept for later runs of this instance.
        m_pDecoder = DeflateDecoder::Create();
        if (!m_pDecoder)
            return false;
    }
    // The one read, waited for as the inflater's first input call waits for it.
    unsigned char* pucInput = nullptr;
    const unsigned int uiArrived = Read(&pucInput);
    unsigned int uiWritten = 0;
    // No input or a false Decode sends Run to the inflateBack path.
    if (uiArrived == 0 ||
        !m_pDecoder->Decode(pucInput, uiArrived, reinterpret_cast<unsigned char*>(pkOutput->GetBuffer()),
                            pkOutput->GetSize(), uiExpectedCrc, uiWritten))
        return false;
    // Recorded only on success, so Run's zero fill starts after the decoded bytes.
    m_uiWritten = uiWritten;
    return true;
}

bool StreamingUncompressor::Inflate()
{
    // With no input pending, inflateBack calls ReadCallback before decoding anything, and all
    // output goes through WriteCallback.
    m_pZStream->next_in = nullptr;
    m_pZStream->avail_in = 0;
    m_pZStream->total_in = 0;
    m_pZStream->next_out = nullptr;
    m_pZStream->avail_out = 0;
    m_pZStream->total_out = 0;
    const int iResult = inflateBack(m_pZStream, ReadCallback, this, WriteCallback, this);
    // Z_STREAM_END is the normal end of the deflate data. Any other result, including a stop
    // requested by Write, is logged and fails the run.
    if (iResult != Z_OK && iResult != Z_STREAM_END)
    {
        Logger::LogError(0, 0, "Error while decompressing data: %s\n",
                         m_pZStream->msg ? m_pZStream->msg : "<none>");
        return false;
    }
    return true;
}

void StreamingUncompressor::BecomeIdle()
{
    // The read has completed (or never started) by the time inflateBack returns, so the record is free.
    m_spOutput = nullptr;
    m_hFile = InvalidHandle();
}

bool StreamingUncompressor::AllocateReadBuffer(unsigned int uiSize)
{
    // A buffer that is already large enough is kept, so pooled instances stop reallocating.
    if (m_pReadBuffer && m_uiReadBufferSize >= uiSize)
        return true;
    const unsigned int uiAllocSize = GetAllocSize(uiSize);
    // realloc leaves the old block in place when it fails, so m_pReadBuffer stays valid for a
    // later try.
    auto* pNew = static_cast<unsigned char*>(std::realloc(m_pReadBuffer, uiAllocSize));
    if (!pNew)
    {
        Logger::LogError(0, 0, "%s@%i: OUT OF MEMORY\n", SOURCE_NAME, LINE_READ_BUFFER_OUT_OF_MEMORY);
        return false;
    }
    m_pReadBuffer = pNew;
    m_uiReadBufferSize = uiAllocSize;
    return true;
}

void StreamingUncompressor::FreeReadBuffer()
{
    std::free(m_pReadBuffer);
    m_pReadBuffer = nullptr;
    m_uiReadBufferSize = 0;
}

bool StreamingUncompressor::InitZlibData()
{
    // Allocated once and used by every run of this instance.
    if (!m_pWindow)
    {
        m_pWindow = static_cast<unsigned char*>(std::malloc(WINDOW_SIZE));
        if (!m_pWindow)
        {
            Logger::LogError(0, 0, "%s@%i: OUT OF MEMORY\n", SOURCE_NAME, LINE_WINDOW_OUT_OF_MEMORY);
            return false;
        }
    }
    // A stream set up on an earlier run is reused as it is.
    if (m_pZStream)
        return true;
    m_pZStream = static_cast<z_stream_s*>(std::calloc(1, sizeof(z_stream)));
    if (!m_pZStream)
    {
        Logger::LogError(0, 0, "%s@%i: OUT OF MEMORY\n", SOURCE_NAME, LINE_STREAM_OUT_OF_MEMORY);
        return false;
    }
    // On failure the stream is freed so the next run retries the set-up; the window is kept.
    if (inflateBackInit(m_pZStream, MAX_WBITS, m_pWindow) != Z_OK)
    {
        std::free(m_pZStream);
        m_pZStream = nullptr;
        return false;
    }
    return true;
}

void StreamingUncompressor::ReleaseZlibData()
{
    if (m_pZStream)
    {
        // The stream is ended before its memory is freed, and the window it refers to goes last.
        if (inflateBackEnd(m_pZStream) != Z_OK)
            Logger::LogWarn(0, 0, "zlib stream was in an invalid state on release!\n");
        std::free(m_pZStream);
        m_pZStream = nullptr;
    }
    std::free(m_pWindow);
    m_pWindow = nullptr;
}

bool StreamingUncompressor::InitOverlapped(unsigned int uiOffset)
{
    return PrepareOverlapped(m_Overlapped, uiOffset, SOURCE_NAME, LINE_CREATE_EVENT);
}

void StreamingUncompressor::DestroyOverlapped()
{
    CloseOverlappedEvent(m_Overlapped);
}

unsigned int StreamingUncompressor::Read(unsigned char** ppucData)
{
    // Once all compressed bytes have been handed out, 0 tells inflateBack the input is exhausted.
    if (m_uiReadPos >= m_uiReadSize)
        return 0;
    std::uint32_t uiArrived = 0;
    // Polls without blocking and sleeps 1 ms while the read is still incomplete; any other error
    // returns 0 and ends the input.
    while (!platform::FileGetOverlappedResult(m_hFile, m_Overlapped, &uiArrived, false))
    {
        if (platform::ErrorGetLast() != platform::ERR_IO_INCOMPLETE)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // uiArrived is the total the single read transferred, so only bytes past m_uiReadPos are new.
    // Example: a 5000-byte read gives 5000 on the first call and 0 on the next.
    if (uiArrived <= m_uiReadPos)
        return 0;
    *ppucData = m_pReadBuffer + m_uiReadPos;
    const unsigned int uiCount = uiArrived - m_uiReadPos;
    m_uiReadPos += uiCount;
    return uiCount;
}

int StreamingUncompressor::Write(const unsigned char* pucData, unsigned int uiBytes)
{
    MemoryStream* pkOutput = m_spOutput;
    // The sum is taken in 64 bits so it cannot wrap. A nonzero return makes inflateBack stop with
    // an error rather than write past the stream's buffer.
    if (static_cast<std::uint64_t>(m_uiWritten) + uiBytes > pkOutput->GetSize())
        return 1;
    std::memcpy(pkOutput->GetBuffer() + m_uiWritten, pucData, uiBytes);
    m_uiWritten += uiBytes;
    return 0;
}

unsigned int StreamingUncompressor::ReadCallback(void* pvSelf, unsigned char** ppucData)
{
    // pvSelf is the this pointer that Inflate passed to inflateBack for both callbacks.
    return static_cast<StreamingUncompressor*>(pvSelf)->Read(ppucData);
}

int StreamingUncompressor::WriteCallback(void* pvSelf, unsigned char* pucData, unsigned int uiBytes)
{
    return static_cast<StreamingUncompressor*>(pvSelf)->Write(pucData, uiBytes);
}

// Defined here as well, so that the library exports them to callers that take their address.
const unsigned int StreamingUncompressor::SMALL_SIZE;
const unsigned int StreamingUncompressor::MEDIUM_SIZE;
const unsigned int StreamingUncompressor::LARGE_SIZE;
const unsigned int StreamingUncompressor::WINDOW_SIZE;
} // namespace korvo

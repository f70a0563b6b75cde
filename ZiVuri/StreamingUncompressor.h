#pragma once

#include "Overlapped.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiRefObject.h>
#include <NiTPointerList.h>

#include <cstdint>

struct z_stream_s;

namespace korvo
{
class CriticalSection;
class DeflateDecoder;
class MemoryStream;

// Inflates one deflated archive entry straight from the archive's file handle into a memory stream:
// one positioned read of the compressed bytes, then libdeflate decoding them into the stream where the
// build has it and the entry's CRC-32 is known, and zlib's callback inflater (the reference) for builds
// without it, for whatever libdeflate refuses and for output whose CRC differs, so that every result is
// zlib's.
// Uncompressors are pooled by compressed size, since window, inflater state and read buffer are costly
// to set up; entries above the largest bucket get a private uncompressor.
class ZIVURI_API StreamingUncompressor : public NiRefObject
{
public:
    enum eBuckets
    {
        BUCKET_SMALL = 0,
        BUCKET_MEDIUM = 1,
        BUCKET_LARGE = 2,
        BUCKET_COUNT = 3
    };

    static const unsigned int SMALL_SIZE = 4096;
    static const unsigned int MEDIUM_SIZE = 0x40000;
    static const unsigned int LARGE_SIZE = 0x100000;
    static const unsigned int WINDOW_SIZE = 32768;

    static NiPointer<StreamingUncompressor> GetUncompressor(unsigned int uiCompressedSize);
    static void Shutdown();

    // Through zlib's callback inflater alone: without the entry's CRC-32 nothing could tell libdeflate's
    // output for corrupt data that zlib refuses from a good one.
    bool Uncompress(void* pvFileHandle, unsigned int uiOffset, unsigned int uiCompressedSize,
                    MemoryStream* pkOutput);
    // For an entry whose inflated bytes have the CRC-32 uiExpectedCrc: libdeflate's output is kept only
    // when it carries that CRC, anything else goes through zlib's inflater, so results are zlib's either way.
    bool Uncompress(void* pvFileHandle, unsigned int uiOffset, unsigned int uiCompressedSize,
                    MemoryStream* pkOutput, std::uint32_t uiExpectedCrc);

    bool IsActive() const { return m_hFile != InvalidHandle(); }
    // Bytes the last Uncompress wrote into its output.
    unsigned int GetWritten() const { return m_uiWritten; }

    // Pool inspection for tests and diagnostics.
    static unsigned int GetPoolSize(eBuckets eBucket);
    static bool IsPooled(const StreamingUncompressor* pkUncompressor);

    // The pool for a compressed size: up to 4096 small, up to 262144 medium, above that large.
    static eBuckets GetBucketFromSize(unsigned int uiSize);
    // The read buffer for a compressed size: the bucket's size, or the size itself above the largest.
    static unsigned int GetAllocSize(unsigned int uiSize);

    // One pool per bucket, each holding a reference to every uncompressor it made, for reading under
    // their lock: only GetUncompressor and Shutdown change them.
    using UncompressorList = NiTPointerList<NiPointer<StreamingUncompressor>>;
    static const UncompressorList (&ms_UncompressorLists)[BUCKET_COUNT];
    static CriticalSection ms_PoolLock;

    ~StreamingUncompressor() override;

protected:
    StreamingUncompressor();

    bool AllocateReadBuffer(unsigned int uiSize);
    void FreeReadBuffer();
    bool InitZlibData();
    void ReleaseZlibData();
    bool InitOverlapped(unsigned int uiOffset);
    void DestroyOverlapped();
    unsigned int Read(unsigned char** ppucData);
    int Write(const unsigned char* pucData, unsigned int uiBytes);

    static unsigned int ReadCallback(void* pvSelf, unsigned char** ppucData);
    static int WriteCallback(void* pvSelf, unsigned char* pucData, unsigned int uiBytes);

    void* m_hFile;
    unsigned int m_uiReadSize;
    unsigned int m_uiReadPos;
    unsigned char* m_pReadBuffer;
    unsigned int m_uiReadBufferSize;
    unsigned int m_uiWritten;
    NiPointer<MemoryStream> m_spOutput;
    z_stream_s* m_pZStream;
    unsigned char* m_pWindow;
    Overlapped m_Overlapped;

private:
    friend class StreamingUncompressorTestAccess;

    static UncompressorList ms_Pools[BUCKET_COUNT];

    static void* InvalidHandle() { return reinterpret_cast<void*>(~static_cast<std::uintptr_t>(0)); }
    void BecomeIdle();
    bool Run(void* pvFileHandle, unsigned int uiOffset, unsigned int uiCompressedSize, MemoryStream* pkOutput,
             const std::uint32_t* puiExpectedCrc);
    bool DecodeWhole(MemoryStream* pkOutput, std::uint32_t uiExpectedCrc);
    bool Inflate();

    // The whole-buffer decoder tried before the callback inflater, made on first use where the build
    // has one.
    DeflateDecoder* m_pDecoder;
};
} // namespace korvo

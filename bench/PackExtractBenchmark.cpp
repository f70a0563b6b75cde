// Extraction of pack archive entries side by side with raw zlib inflate, libdeflate alone, libzip, PhysFS
// and minizip, on the archives the pack benchmarks generate: ~9 KB deflated and stored entries, 1 MB
// deflated and 2 MB stored ones. Our extraction also runs through zlib's callback inflater alone (the
// reference path), and with a CRC check (zlib's crc32) beside libzip and minizip, which check each entry's
// CRC. The two-thread rows share one archive object between both threads.
#include "PackArchives.h"

#include <DeflateDecoder.h>
#include <KvPackFile.h>
#include <KvPackFileContent.h>
#include <platform/File.h>

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <minizip/unzip.h>
#include <physfs.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace korvo;
using packbench::Archive;
using packbench::GetArchive;

namespace
{
// Passed to GetArchive for both small-entry archives; the mixed archive that serves the two large
// kinds is fetched with 0 instead.
constexpr unsigned int SMALL = 10000;

// The kinds of entries a row extracts (its argument).
enum eKind
{
    KIND_SMALL_DEFLATED = 0,
    KIND_SMALL_STORED = 1,
    // Both large kinds read the same mixed archive and differ only in which compression method
    // ExtractionEntries keeps from it.
    KIND_LARGE_STORED = 2,
    KIND_LARGE_DEFLATED = 3
};

// Maps a row's kind to its archive: each small kind has its own archive, and every other value,
// including both large kinds, falls to the mixed one.
const Archive& ExtractionArchive(std::int64_t iKind)
{
    switch (iKind)
    {
    case KIND_SMALL_DEFLATED:
        return GetArchive("deflated", SMALL);
    case KIND_SMALL_STORED:
        return GetArchive("stored", SMALL);
    default:
        return GetArchive("mixed", 0);
    }
}

// Returns positions in the archive's Entries list that a row cycles through. Small kinds keep
// every entry. A large kind keeps only method 0 (stored) or method 8 (deflated), so kind 2 on the
// mixed archive skips its deflated entries.
std::vector<std::size_t> ExtractionEntries(std::int64_t iKind)
{
    const Archive& kArchive = ExtractionArchive(iKind);
    std::vector<std::size_t> kIndices;
    for (std::size_t ui = 0; ui < kArchive.Entries.size(); ++ui)
    {
        const std::uint16_t usMethod = kArchive.Entries[ui].usMethod;
        // Only the two large kinds are filtered; for the small kinds neither clause can hold.
        if ((iKind == KIND_LARGE_STORED && usMethod != 0) || (iKind == KIND_LARGE_DEFLATED && usMethod != 8))
            continue;
        kIndices.push_back(ui);
    }
    return kIndices;
}

// The CRC of every entry's contents, from a raw inflate of its bytes: what a checking reader compares with.
const std::vector<std::uint32_t>& ExpectedCrcs(const Archive& kArchive)
{
    // A static cache keyed by archive path, behind a mutex, so threads or rows that need the same
    // archive compute its CRCs only once.
    static std::mutex s_kMutex;
    static std::map<std::string, std::vector<std::uint32_t>> s_kCrcs;
    std::lock_guard<std::mutex> kLock(s_kMutex);
    std::vector<std::uint32_t>& kCrcs = s_kCrcs[kArchive.Path];
    // An empty vector means this path has not been computed yet.
    if (!kCrcs.empty())
        return kCrcs;
    const std::vector<std::string> kCompressed = packbench::LoadCompressed(kArchive);
    for (std::size_t ui = 0; ui < kArchive.Entries.size(); ++ui)
    {
        const packbench::EntryInfo& kInfo = kArchive.Entries[ui];
        // For a stored entry the compressed bytes are already its contents; a deflated one has
        // them replaced by the inflated output below.
        std::string kData = kCompressed[ui];
        if (kInfo.usMethod == 8)
        {
            kData.assign(kInfo.uiUncompressedSize, '\0');
            z_stream kStream{};
            // A negative window size makes zlib read a raw deflate stream with no zlib header, the
            // form the compressed bytes are in.
            inflateInit2(&kStream, -MAX_WBITS);
            kStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kCompressed[ui].data()));
            kStream.avail_in = kInfo.uiCompressedSize;
            kStream.next_out = reinterpret_cast<Bytef*>(kData.data());
            kStream.avail_out = kInfo.uiUncompressedSize;
            // The output holds exactly the uncompressed size, so Z_FINISH must end the stream in
            // one call; any other result aborts the whole run rather than storing a wrong CRC.
            if (inflate(&kStream, Z_FINISH) != Z_STREAM_END)
                std::abort();
            inflateEnd(&kStream);
        }
        // crc32 seeded with 0 gives the plain CRC-32 of the whole contents, one value per entry in
        // Entries order.
        kCrcs.push_back(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(kData.data()), static_cast<uInt>(kData.size()))));
    }
    return kCrcs;
}

// One archive object per kind for the whole run, shared by every thread of a row.
KvPackFile& SharedArchive(std::int64_t iKind)
{
    // One KvPackFile per kind, opened on first request and held by the static map for the rest of
    // the process, so every row and thread of that kind reads through the same object.
    static std::mutex s_kMutex;
    static std::map<std::int64_t, NiPointer<KvPackFile>> s_kOpen;
    std::lock_guard<std::mutex> kLock(s_kMutex);
    NiPointer<KvPackFile>& spPackFile = s_kOpen[iKind];
    if (!spPackFile)
    {
        spPackFile = KvPackFile::OpenFile(ExtractionArchive(iKind).Path.c_str(), File::ACCESS_READ,
                                          File::OM_OPEN_EXISTING);
        // Failing to open the archive ends the process, because no row of that kind could run.
        if (!spPackFile)
            std::abort();
    }
    return *spPackFile;
}

// The totals are summed over every timed iteration of one thread, and the framework turns them
// into per-second rates.
void SetThroughput(benchmark::State& kState, std::uint64_t uiBytes, std::uint64_t uiItems)
{
    kState.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    kState.SetItemsProcessed(static_cast<std::int64_t>(uiItems));
}

// Our extraction of the row's entries, the threads of a row taking turns through them; with bCheckCrc the
// contents are checked against the entry's CRC as libzip and minizip check them.
void ExtractZiVuri(benchmark::State& kState, bool bCheckCrc)
{
    // Setup runs on each thread each time the row runs, outside the timed loop. Only the loop
    // below is measured.
    const std::vector<std::size_t> kEntries = ExtractionEntries(kState.range(0));
    const std::vector<std::uint32_t>* pkCrcs =
        bCheckCrc ? &ExpectedCrcs(ExtractionArchive(kState.range(0))) : nullptr;
    KvPackFile& kPackFile = SharedArchive(kState.range(0));
    const NiTArray<KvPackFile::Content*>& kContents = kPackFile.GetContents();
    std::uint64_t uiBytes = 0, uiItems = 0;
    // Each thread starts at its own index and steps by the thread count, so two threads
    // interleave. With 5 entries and 2 threads, thread 0 reads 0, 2, 4, 1, 3 and thread 1 reads 1,
    // 3, 0, 2, 4.
    std::size_t uiNext = static_cast<std::size_t>(kState.thread_index()) % kEntries.size();
    for (auto _ : kState)
    {
        const std::size_t uiEntry = kEntries[uiNext];
        // The returned content object belongs to this loop and is deleted once its bytes have been
        // counted and checked.
        KvPackFileContent* pkFile = kPackFile.GetContent(kContents.GetAt(static_cast<unsigned int>(uiEntry)));
        if (!pkFile)
        {
            kState.SkipWithError("extraction failed");
            break;
        }
        // One byte less than GetSize reports. This matches the extra byte the other readers
        // allocate past each entry's contents, so only content bytes are counted and checked.
        const unsigned int uiSize = pkFile->GetSize() - 1;
        // The CRC is computed inside the timed loop, so this row's cost includes checking the
        // contents, as libzip and minizip pay for it.
        if (pkCrcs && crc32(0, pkFile->GetContent(), uiSize) != (*pkCrcs)[uiEntry])
            kState.SkipWithError("CRC mismatch");
        uiBytes += uiSize;
        ++uiItems;
        delete pkFile;
        // Wraps modulo the entry count, keeping each thread on its own stride.
        uiNext = (uiNext + static_cast<std::size_t>(kState.threads())) % kEntries.size();
    }
    SetThroughput(kState, uiBytes, uiItems);
}

void BM_Extract_ZiVuri(benchmark::State& kState)
{
    ExtractZiVuri(kState, false);
}
// All four kinds, on one thread.
BENCHMARK(BM_Extract_ZiVuri)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
// Two threads share one archive object. Wall-clock time is used because CPU time would count both
// threads. The large stored kind has no two-thread row.
BENCHMARK(BM_Extract_ZiVuri)
    ->Arg(KIND_SMALL_DEFLATED)
    ->Arg(KIND_SMALL_STORED)
    ->Arg(KIND_LARGE_DEFLATED)
    ->Threads(2)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Extract_ZiVuriCrc(benchmark::State& kState)
{
    ExtractZiVuri(kState, true);
}
// The CRC-checking row for all four kinds, comparable with the libzip and minizip rows, which also
// check.
BENCHMARK(BM_Extract_ZiVuriCrc)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The reference path: zlib's callback inflater alone, as a build without libdeflate extracts.
void BM_Extract_ZiVuriZlibPath(benchmark::State& kState)
{
    // The switch is off only while this row runs and is turned back on afterwards. Only deflated
    // kinds are registered, since stored entries never reach a decoder.
    DeflateDecoder::SetEnabled(false);
    ExtractZiVuri(kState, false);
    DeflateDecoder::SetEnabled(true);
}
BENCHMARK(BM_Extract_ZiVuriZlibPath)
    ->Arg(KIND_SMALL_DEFLATED)
    ->Arg(KIND_LARGE_DEFLATED)
    ->Unit(benchmark::kMicrosecond);

// What a decoder of deflated entries is measured against: the compressed bytes already in memory,
// decoded into a fresh buffer of the entry's size plus one.
template <typename Decode> void DecodeFromMemory(benchmark::State& kState, Decode&& fnDecode)
{
    // The archive's compressed bytes are loaded before the timed loop. Each iteration then
    // measures only allocation, decoding and freeing, with no file access.
    const Archive& kArchive = ExtractionArchive(kState.range(0));
    const std::vector<std::size_t> kEntries = ExtractionEntries(kState.range(0));
    const std::vector<std::string> kCompressed = packbench::LoadCompressed(kArchive);
    std::uint64_t uiBytes = 0, uiItems = 0;
    // Same per-thread interleaving as in ExtractZiVuri.
    std::size_t uiNext = static_cast<std::size_t>(kState.thread_index()) % kEntries.size();
    for (auto _ : kState)
    {
        const std::size_t uiEntry = kEntries[uiNext];
        const packbench::EntryInfo& kInfo = kArchive.Entries[uiEntry];
        auto* pucOut = static_cast<unsigned char*>(std::malloc(kInfo.uiUncompressedSize + 1));
        // A decoder gets the entry's compressed bytes, the output buffer and the exact
        // uncompressed size, and returns whether decoding succeeded.
        if (!fnDecode(kCompressed[uiEntry], pucOut, kInfo.uiUncompressedSize))
            kState.SkipWithError("decoding failed");
        // Writes the extra byte past the contents, as the pack reader's buffers carry it.
        pucOut[kInfo.uiUncompressedSize] = 0;
        // Keeps the compiler from dropping the buffer and the work that filled it.
        benchmark::DoNotOptimize(pucOut);
        std::free(pucOut);
        uiBytes += kInfo.uiUncompressedSize;
        ++uiItems;
        uiNext = (uiNext + static_cast<std::size_t>(kState.threads())) % kEntries.size();
    }
    SetThroughput(kState, uiBytes, uiItems);
}

void BM_Extract_RawZlib(benchmark::State& kState)
{
    // The framework calls this function on each thread, so each thread owns one stream, reused for
    // every entry.
    z_stream kStream{};
    inflateInit2(&kStream, -MAX_WBITS);
    DecodeFromMemory(kState,
                     [&](const std::string& kIn, unsigned char* pucOut, unsigned int uiSize)
                     {
                         // Resetting is cheaper than initialising a new stream and clears the
                         // state left by the previous entry.
                         inflateReset(&kStream);
                         kStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kIn.data()));
                         kStream.avail_in = static_cast<uInt>(kIn.size());
                         kStream.next_out = pucOut;
                         kStream.avail_out = uiSize;
                         // With output space of exactly the uncompressed size, Z_FINISH must reach
                         // Z_STREAM_END in one call, or the entry counts as failed.
                         return inflate(&kStream, Z_FINISH) == Z_STREAM_END;
                     });
    inflateEnd(&kStream);
}
BENCHMARK(BM_Extract_RawZlib)
    ->Arg(KIND_SMALL_DEFLATED)
    ->Arg(KIND_LARGE_DEFLATED)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Extract_RawZlib)
    ->Arg(KIND_SMALL_DEFLATED)
    ->Arg(KIND_LARGE_DEFLATED)
    ->Threads(2)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Extract_Libdeflate(benchmark::State& kState)
{
    // One decompressor per calling thread, reused for every entry in the loop.
    libdeflate_decompressor* pkDecompressor = libdeflate_alloc_decompressor();
    DecodeFromMemory(kState,
                     [&](const std::string& kIn, unsigned char* pucOut, unsigned int uiSize)
                     {
                         std::size_t uiOut = 0;
                         // uiOut receives the decoded length, but that length is never compared
                         // with uiSize.
                         return libdeflate_deflate_decompress(pkDecompressor, kIn.data(), kIn.size(), pucOut,
                                                              uiSize, &uiOut) == LIBDEFLATE_SUCCESS;
                     });
    libdeflate_free_decompressor(pkDecompressor);
}
BENCHMARK(BM_Extract_Libdeflate)
    ->Arg(KIND_SMALL_DEFLATED)
    ->Arg(KIND_LARGE_DEFLATED)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Extract_Libdeflate)
    ->Arg(KIND_SMALL_DEFLATED)
    ->Arg(KIND_LARGE_DEFLATED)
    ->Threads(2)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The limit for stored entries: one positioned read of the entry into a fresh buffer.
void BM_Extract_Pread(benchmark::State& kState)
{
    // Only stored kinds are registered. For those, the compressed size equals the contents, so one
    // read gives the entry's bytes.
    const Archive& kArchive = ExtractionArchive(kState.range(0));
    const std::vector<std::size_t> kEntries = ExtractionEntries(kState.range(0));
    platform::FileHandle hFile =
        platform::FileOpen(kArchive.Path.c_str(), platform::FILE_ACCESS_READ, platform::SHARING_READ,
                           platform::DISPOSITION_OPEN_EXISTING, 0);
    std::uint64_t uiBytes = 0, uiItems = 0;
    // This row is single-threaded and walks the entries in order from the first.
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        const packbench::EntryInfo& kInfo = kArchive.Entries[kEntries[uiNext]];
        auto* pucOut = static_cast<unsigned char*>(std::malloc(kInfo.uiCompressedSize + 1));
        std::uint32_t uiRead = 0;
        if (!platform::FileReadAt(hFile, kInfo.uiDataOffset, pucOut, kInfo.uiCompressedSize, &uiRead))
            kState.SkipWithError("read failed");
        pucOut[kInfo.uiCompressedSize] = 0;
        benchmark::DoNotOptimize(pucOut);
        std::free(pucOut);
        // Counts the bytes actually read, not the size requested.
        uiBytes += uiRead;
        ++uiItems;
        uiNext = (uiNext + 1) % kEntries.size();
    }
    platform::FileClose(hFile);
    SetThroughput(kState, uiBytes, uiItems);
}
BENCHMARK(BM_Extract_Pread)->Arg(KIND_SMALL_STORED)->Arg(KIND_LARGE_STORED)->Unit(benchmark::kMicrosecond);

void BM_Extract_Libzip(benchmark::State& kState)
{
    const Archive& kArchive = ExtractionArchive(kState.range(0));
    const std::vector<std::size_t> kEntries = ExtractionEntries(kState.range(0));
    int iError = 0;
    // The archive is opened once per row, outside the timed loop.
    zip_t* pkZip = zip_open(kArchive.Path.c_str(), ZIP_RDONLY, &iError);
    std::uint64_t uiBytes = 0, uiItems = 0;
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        const packbench::EntryInfo& kInfo = kArchive.Entries[kEntries[uiNext]];
        // The entry's position in Entries is passed as libzip's index, so the lookup relies on the
        // two lists having the same order.
        zip_file_t* pkFile = zip_fopen_index(pkZip, kEntries[uiNext], 0);
        auto* pucOut = static_cast<unsigned char*>(std::malloc(kInfo.uiUncompressedSize + 1));
        const zip_int64_t iRead = zip_fread(pkFile, pucOut, kInfo.uiUncompressedSize);
        if (iRead != static_cast<zip_int64_t>(kInfo.uiUncompressedSize))
            kState.SkipWithError("libzip read failed");
        pucOut[kInfo.uiUncompressedSize] = 0;
        benchmark::DoNotOptimize(pucOut);
        std::free(pucOut);
        zip_fclose(pkFile);
        uiBytes += kInfo.uiUncompressedSize;
        ++uiItems;
        uiNext = (uiNext + 1) % kEntries.size();
    }
    // zip_discard closes the archive without writing anything back.
    zip_discard(pkZip);
    SetThroughput(kState, uiBytes, uiItems);
}
BENCHMARK(BM_Extract_Libzip)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Extract_PhysFS(benchmark::State& kState)
{
    // PhysFS is initialised once per process; later rows find it already initialised.
    if (!PHYSFS_isInit() && !PHYSFS_init("PackBenchmark"))
        std::abort();
    const Archive& kArchive = ExtractionArchive(kState.range(0));
    const std::vector<std::size_t> kEntries = ExtractionEntries(kState.range(0));
    // Mounted at the root, so each entry opens by its stored name.
    PHYSFS_mount(kArchive.Path.c_str(), "/", 0);
    std::uint64_t uiBytes = 0, uiItems = 0;
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        const packbench::EntryInfo& kInfo = kArchive.Entries[kEntries[uiNext]];
        PHYSFS_File* pkFile = PHYSFS_openRead(kInfo.Name.c_str());
        auto* pucOut = static_cast<unsigned char*>(std::malloc(kInfo.uiUncompressedSize + 1));
        if (!pkFile || PHYSFS_readBytes(pkFile, pucOut, kInfo.uiUncompressedSize) !=
                           static_cast<PHYSFS_sint64>(kInfo.uiUncompressedSize))
            kState.SkipWithError("PhysFS read failed");
        pucOut[kInfo.uiUncompressedSize] = 0;
        benchmark::DoNotOptimize(pucOut);
        std::free(pucOut);
        PHYSFS_close(pkFile);
        uiBytes += kInfo.uiUncompressedSize;
        ++uiItems;
        uiNext = (uiNext + 1) % kEntries.size();
    }
    // Unmounted at the end so the next row's mount does not add a second archive to the search
    // path.
    PHYSFS_unmount(kArchive.Path.c_str());
    SetThroughput(kState, uiBytes, uiItems);
}
BENCHMARK(BM_Extract_PhysFS)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// minizip checks each entry's CRC when the entry is closed after reading it whole.
void BM_Extract_Minizip(benchmark::State& kState)
{
    const Archive& kArchive = ExtractionArchive(kState.range(0));
    const std::vector<std::size_t> kEntries = ExtractionEntries(kState.range(0));
    unzFile pkZip = unzOpen64(kArchive.Path.c_str());
    // Walks the central directory once before timing and records each entry's position. Each timed
    // iteration can then jump straight to its entry instead of searching by name.
    std::vector<unz64_file_pos> kPositions;
    for (int iResult = unzGoToFirstFile(pkZip); iResult == UNZ_OK; iResult = unzGoToNextFile(pkZip))
    {
        unz64_file_pos kPos{};
        unzGetFilePos64(pkZip, &kPos);
        kPositions.push_back(kPos);
    }
    std::uint64_t uiBytes = 0, uiItems = 0;
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        const packbench::EntryInfo& kInfo = kArchive.Entries[kEntries[uiNext]];
        // Entries positions index this table, so the table must follow the same order as Entries.
        unzGoToFilePos64(pkZip, &kPositions[kEntries[uiNext]]);
        unzOpenCurrentFile(pkZip);
        auto* pucOut = static_cast<unsigned char*>(std::malloc(kInfo.uiUncompressedSize + 1));
        if (unzReadCurrentFile(pkZip, pucOut, kInfo.uiUncompressedSize) !=
            static_cast<int>(kInfo.uiUncompressedSize))
            kState.SkipWithError("minizip read failed");
        pucOut[kInfo.uiUncompressedSize] = 0;
        benchmark::DoNotOptimize(pucOut);
        std::free(pucOut);
        // Closing after a whole read is where minizip reports a CRC mismatch, so the check is part
        // of the measured time.
        if (unzCloseCurrentFile(pkZip) != UNZ_OK)
            kState.SkipWithError("minizip CRC mismatch");
        uiBytes += kInfo.uiUncompressedSize;
        ++uiItems;
        uiNext = (uiNext + 1) % kEntries.size();
    }
    unzClose(pkZip);
    SetThroughput(kState, uiBytes, uiItems);
}
BENCHMARK(BM_Extract_Minizip)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
} // namespace

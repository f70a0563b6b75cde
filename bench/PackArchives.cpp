/*
 * Generates ZIP archives for the pack benchmarks from fixed random seeds, so every run writes the
 * same bytes, and keeps each one in a static map keyed by kind and entry count, so it is built
 * once per process. A small set of blobs is made first and shared by many entries. WriteArchive
 * lays out each local header and its data, then the central directory and end records, and records
 * each entry's data offset and sizes for LoadCompressed. After writing, the archive is synced,
 * dropped from the page cache and read back in. DropFromCache and ReadWhole give the benchmarks a
 * cold start and a plain sequential-read baseline.
 */
#include "PackArchives.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace packbench
{
namespace
{
// Only this many texts are generated, and entry ui reuses text ui % 256, so a 100,000-entry
// archive costs 256 deflates, not 100,000.
constexpr unsigned int DISTINCT_TEXTS = 256;
constexpr unsigned int SMALL_TEXT_SIZE = 9 * 1024;

// One entry's payload: Data is the raw bytes the CRC covers, and Encoded is what is written to the
// archive (deflated, or a copy of Data when stored). usMethod is the ZIP method code, 8 for
// deflate and 0 for stored.
struct Blob
{
    std::string Data;
    std::string Encoded;
    std::uint32_t uiCrc = 0;
    std::uint16_t usMethod = 0;
};

std::string MakeText(std::mt19937& kRandom, std::size_t uiSize)
{
    static const char* const apcWords[] = {
        "texture", "mesh",   "node",    "camera", "light",  "the",    "of",     "and",    "level",
        "player",  "sound",  "script",  "room",   "portal", "effect", "a",      "in",     "shader",
        "frame",   "time",   "vector",  "matrix", "bound",  "object", "stream", "loader", "value",
        "key",     "string", "archive", "entry",  "size",   "offset", "data",   "wall",   "floor",
    };
    std::uniform_int_distribution<std::size_t> kWord(0, sizeof(apcWords) / sizeof(apcWords[0]) - 1);
    std::uniform_int_distribution<int> kNumber(0, 9999);
    std::string kText;
    // The last word appended can run past uiSize, hence the slack; resize below then cuts the text
    // to exactly uiSize bytes, possibly mid-word.
    kText.reserve(uiSize + 32);
    unsigned int uiWordsOnLine = 0;
    while (kText.size() < uiSize)
    {
        kText += apcWords[kWord(kRandom)];
        // A second word draw decides whether a number follows: 6 of the 36 indices (0, 7, 14, 21,
        // 28, 35) are multiples of 7, so about one word in six gets a number.
        if (kWord(kRandom) % 7 == 0)
            kText += " " + std::to_string(kNumber(kRandom));
        kText += ++uiWordsOnLine % 12 == 0 ? "\n" : " ";
    }
    kText.resize(uiSize);
    return kText;
}

std::string MakeBinary(std::mt19937& kRandom, std::size_t uiSize)
{
    std::string kData(uiSize, '\0');
    for (char& c : kData)
        c = static_cast<char>(kRandom());
    return kData;
}

std::string Deflate(const std::string& kData)
{
    z_stream kStream{};
    // Negative window bits give raw deflate with no zlib header or trailer, the form a ZIP entry
    // holds.
    deflateInit2(&kStream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the output so that a single Z_FINISH call can finish the stream; the
    // string is then cut to total_out.
    std::string kOut(deflateBound(&kStream, static_cast<uLong>(kData.size())), '\0');
    kStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kData.data()));
    kStream.avail_in = static_cast<uInt>(kData.size());
    kStream.next_out = reinterpret_cast<Bytef*>(kOut.data());
    kStream.avail_out = static_cast<uInt>(kOut.size());
    deflate(&kStream, Z_FINISH);
    kOut.resize(kStream.total_out);
    deflateEnd(&kStream);
    return kOut;
}

Blob MakeBlob(std::string kData, bool bDeflate)
{
    Blob kBlob;
    kBlob.Data = std::move(kData);
    // CRC-32 of the uncompressed bytes, the value both ZIP headers carry whatever the method.
    kBlob.uiCrc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(kBlob.Data.data()), static_cast<uInt>(kBlob.Data.size())));
    kBlob.usMethod = bDeflate ? 8 : 0;
    kBlob.Encoded = bDeflate ? Deflate(kBlob.Data) : kBlob.Data;
    return kBlob;
}

void PutU16(std::string& kOut, std::uint32_t uiValue)
{
    // Little-endian, low byte first: PutU32(kOut, 0x04034B50) appends 50 4B 03 04.
    kOut.push_back(static_cast<char>(uiValue & 0xFF));
    kOut.push_back(static_cast<char>((uiValue >> 8) & 0xFF));
}

void PutU32(std::string& kOut, std::uint32_t uiValue)
{
    PutU16(kOut, uiValue & 0xFFFF);
    PutU16(kOut, uiValue >> 16);
}

void PutU64(std::string& kOut, std::uint64_t uiValue)
{
    PutU32(kOut, static_cast<std::uint32_t>(uiValue));
    PutU32(kOut, static_cast<std::uint32_t>(uiValue >> 32));
}

// Leaves the archive in the page cache as a game finds it: read from disk, not just written. The kernel
// keeps a freshly written file in whatever pages the writes produced (small ones for small writes), while
// reading it from disk fills large folios by read-ahead; every mapping of the file, by any of the readers
// measured here, pays per page-table entry, so the two states differ several-fold in opening times.
void ReadBackFromDisk(const std::string& kPath)
{
    const int iFd = open(kPath.c_str(), O_RDONLY);
    if (iFd < 0)
        return;
    // POSIX_FADV_DONTNEED leaves dirty pages in the cache, so the data is flushed to disk first;
    // the loop then refills the cache from disk in 1 MiB chunks.
    fdatasync(iFd);
    posix_fadvise(iFd, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> kChunk(1u << 20);
    while (read(iFd, kChunk.data(), kChunk.size()) > 0)
    {
    }
    close(iFd);
}

// Writes a plain ZIP archive: local header, name and data per entry, then the central directory.
Archive WriteArchive(const std::string& kPath, const std::vector<std::string>& kNames,
                     const std::vector<const Blob*>& kBlobs)
{
    Archive kArchive;
    kArchive.Path = kPath;
    std::vector<char> kWriteBuffer(4u << 20);
    std::ofstream kFile;
    // The 4 MiB buffer is installed before open so that writes leave in large blocks; it is
    // declared before kFile, so it outlives the stream.
    kFile.rdbuf()->pubsetbuf(kWriteBuffer.data(), static_cast<std::streamsize>(kWriteBuffer.size()));
    kFile.open(kPath, std::ios::binary | std::ios::trunc);
    std::string kDirectory;
    // Offset of the next local header from the start of the file; once the loop ends, it is where
    // the central directory starts.
    std::uint32_t uiOffset = 0;
    std::string kHeader;
    for (std::size_t ui = 0; ui < kNames.size(); ++ui)
    {
        const Blob& kBlob = *kBlobs[ui];
        const std::string& kName = kNames[ui];
        auto uiCompressed = static_cast<std::uint32_t>(kBlob.Encoded.size());
        auto uiUncompressed = static_cast<std::uint32_t>(kBlob.Data.size());
        kHeader.clear();
        PutU32(kHeader, 0x04034B50);
        PutU16(kHeader, 20);
        PutU16(kHeader, 0);
        PutU16(kHeader, kBlob.usMethod);
        // Fixed time and date fields, written the same in the local header and in the directory
        // entry.
        PutU16(kHeader, 0x6000);
        PutU16(kHeader, 0x5A21);
        PutU32(kHeader, kBlob.uiCrc);
        PutU32(kHeader, uiCompressed);
        PutU32(kHeader, uiUncompressed);
        PutU16(kHeader, static_cast<std::uint32_t>(kName.size()));
        PutU16(kHeader, 0);
        kHeader += kName;
        kFile.write(kHeader.data(), static_cast<std::streamsize>(kHeader.size()));
        kFile.write(kBlob.Encoded.data(), static_cast<std::streamsize>(kBlob.Encoded.size()));

        // Matching central directory entry, collected in memory and written only after all the
        // data.
        PutU32(kDirectory, 0x02014B50);
        PutU16(kDirectory, 0x031E);
        PutU16(kDirectory, 20);
        PutU16(kDirectory, 0);
        PutU16(kDirectory, kBlob.usMethod);
        PutU16(kDirectory, 0x6000);
        PutU16(kDirectory, 0x5A21);
        PutU32(kDirectory, kBlob.uiCrc);
        PutU32(kDirectory, uiCompressed);
        PutU32(kDirectory, uiUncompressed);
        PutU16(kDirectory, static_cast<std::uint32_t>(kName.size()));
        PutU16(kDirectory, 0);
        PutU16(kDirectory, 0);
        PutU16(kDirectory, 0);
        PutU16(kDirectory, 0);
        PutU32(kDirectory, 0x81A40000);
        PutU32(kDirectory, uiOffset);
        kDirectory += kName;

        // Data follows the 30-byte local header and the name: the first small entry,
        // "data/folder000/file000000.txt" (29 bytes), has its data at 59, and the next header
        // starts at 59 plus its compressed size.
        const auto uiDataOffset = static_cast<std::uint32_t>(uiOffset + kHeader.size());
        kArchive.Entries.push_back({kName, uiDataOffset, uiCompressed, uiUncompressed, kBlob.usMethod});
        uiOffset = uiDataOffset + uiCompressed;
    }
    std::string kEnd;
    // More entries than the end record's 16-bit counts hold: ZIP64 end records carry the counts, and the
    // end record's own say 0xFFFF, so that every reader finds all entries.
    const bool bZip64 = kNames.size() >= 0xFFFF;
    if (bZip64)
    {
        // The ZIP64 end record is written where the directory ends; the locator below gives
        // readers this offset.
        const std::uint64_t uiDirectoryEnd = std::uint64_t{uiOffset} + kDirectory.size();
        PutU32(kEnd, 0x06064B50);
        // Size of the ZIP64 end record after its signature and this field: 56 bytes less 12.
        PutU64(kEnd, 44);
        PutU16(kEnd, 45);
        PutU16(kEnd, 45);
        PutU32(kEnd, 0);
        PutU32(kEnd, 0);
        PutU64(kEnd, kNames.size());
        PutU64(kEnd, kNames.size());
        PutU64(kEnd, kDirectory.size());
        PutU64(kEnd, uiOffset);
        PutU32(kEnd, 0x07064B50);
        PutU32(kEnd, 0);
        PutU64(kEnd, uiDirectoryEnd);
        PutU32(kEnd, 1);
    }
    // For example, 100,000 entries give ZIP64 records and 0xFFFF here, while 10,000 entries give
    // no ZIP64 records and 10,000 here.
    const std::uint32_t uiCount = bZip64 ? 0xFFFF : static_cast<std::uint32_t>(kNames.size());
    PutU32(kEnd, 0x06054B50);
    PutU16(kEnd, 0);
    PutU16(kEnd, 0);
    PutU16(kEnd, uiCount);
    PutU16(kEnd, uiCount);
    PutU32(kEnd, static_cast<std::uint32_t>(kDirectory.size()));
    PutU32(kEnd, uiOffset);
    PutU16(kEnd, 0);
    kFile.write(kDirectory.data(), static_cast<std::streamsize>(kDirectory.size()));
    kFile.write(kEnd.data(), static_cast<std::streamsize>(kEnd.size()));
    // Closed before ReadBackFromDisk, so the stream's buffered bytes are in the file before it is
    // synced.
    kFile.close();
    ReadBackFromDisk(kPath);
    return kArchive;
}

std::string SmallName(unsigned int uiIndex)
{
    char acName[64];
    // Index 12345 gives "data/folder045/file012345.txt": entries spread over 100 folders, and the
    // full index keeps every name distinct.
    std::snprintf(acName, sizeof(acName), "data/folder%03u/file%06u.txt", uiIndex % 100, uiIndex);
    return acName;
}

Archive BuildSmall(const std::string& kPath, unsigned int uiEntries, bool bDeflate)
{
    std::mt19937 kRandom(1234);
    std::vector<Blob> kBlobs;
    for (unsigned int ui = 0; ui < DISTINCT_TEXTS; ++ui)
        kBlobs.push_back(MakeBlob(MakeText(kRandom, SMALL_TEXT_SIZE - 512 + kRandom() % 1024), bDeflate));
    std::vector<std::string> kNames;
    std::vector<const Blob*> kUsed;
    for (unsigned int ui = 0; ui < uiEntries; ++ui)
    {
        kNames.push_back(SmallName(ui));
        // Pointers into kBlobs are taken only after it is fully built, so no reallocation can move
        // them before WriteArchive reads them.
        kUsed.push_back(&kBlobs[ui % DISTINCT_TEXTS]);
    }
    return WriteArchive(kPath, kNames, kUsed);
}

// ~64 MB: 16 stored entries of 2 MB (incompressible) and 32 deflated text entries of 1 MB.
Archive BuildMixed(const std::string& kPath)
{
    std::mt19937 kRandom(99);
    std::vector<Blob> kBlobs;
    std::vector<std::string> kNames;
    for (unsigned int ui = 0; ui < 48; ++ui)
    {
        // Every third entry, 16 of the 48, is 2 MiB of random bytes, stored, such as
        // "stored/blob0.bin"; the other 32 are 1 MiB of text, deflated, such as "text/page1.txt".
        const bool bStored = ui % 3 == 0;
        kBlobs.push_back(bStored ? MakeBlob(MakeBinary(kRandom, 2u << 20), false)
                                 : MakeBlob(MakeText(kRandom, 1u << 20), true));
        kNames.push_back(std::string(bStored ? "stored/blob" : "text/page") + std::to_string(ui) +
                         (bStored ? ".bin" : ".txt"));
    }
    std::vector<const Blob*> kUsed;
    for (const Blob& kBlob : kBlobs)
        kUsed.push_back(&kBlob);
    return WriteArchive(kPath, kNames, kUsed);
}
} // namespace

const std::string& BenchFolder()
{
    static const std::string kFolder = []
    {
        const char* pcFolder = std::getenv("ZIVURI_BENCH_DIR");
        // An unset or empty ZIVURI_BENCH_DIR falls back to the temporary folder; the static makes
        // the choice and the folder creation happen once.
        std::string kPath = pcFolder && *pcFolder
                                ? std::string(pcFolder)
                                : (std::filesystem::temp_directory_path() / "zivuri_pack_bench").string();
        std::filesystem::create_directories(kPath);
        return kPath;
    }();
    return kFolder;
}

const Archive& GetArchive(const std::string& kKind, unsigned int uiEntries)
{
    static std::map<std::string, Archive> s_kArchives;
    // Key and file stem, e.g. "deflated10000" for deflated10000.kvf; "mixed" ignores uiEntries
    // when building but keeps it in the key, and any kind other than "mixed" or "deflated" gets
    // stored entries.
    const std::string kKey = kKind + std::to_string(uiEntries);
    auto kFound = s_kArchives.find(kKey);
    if (kFound != s_kArchives.end())
        return kFound->second;
    // A missing key means the archive file is written afresh on the first request in each process,
    // even if it already exists on disk.
    const std::string kPath = BenchFolder() + "/" + kKey + ".kvf";
    Archive kArchive;
    if (kKind == "mixed")
        kArchive = BuildMixed(kPath);
    else
        kArchive = BuildSmall(kPath, uiEntries, kKind == "deflated");
    // std::map nodes never move, so the returned reference stays valid for the rest of the run.
    return s_kArchives.emplace(kKey, std::move(kArchive)).first->second;
}

void DropFromCache(const std::string& kPath)
{
    const int iFd = open(kPath.c_str(), O_RDONLY);
    if (iFd < 0)
        return;
    // Only clean pages can be dropped; ReadBackFromDisk synced the archive when it was written.
    posix_fadvise(iFd, 0, 0, POSIX_FADV_DONTNEED);
    close(iFd);
}

// Returns 0 when the file does not open; a read error ends the loop the same way end of file does,
// so a caller can check the total against the file size.
std::uint64_t ReadWhole(const std::string& kPath)
{
    const int iFd = open(kPath.c_str(), O_RDONLY);
    if (iFd < 0)
        return 0;
    std::vector<char> kChunk(1u << 20);
    std::uint64_t uiTotal = 0;
    for (ssize_t iRead; (iRead = read(iFd, kChunk.data(), kChunk.size())) > 0;)
        uiTotal += static_cast<std::uint64_t>(iRead);
    close(iFd);
    return uiTotal;
}

std::vector<std::string> LoadCompressed(const Archive& kArchive)
{
    std::ifstream kFile(kArchive.Path, std::ios::binary);
    std::vector<std::string> kData;
    for (const EntryInfo& kEntry : kArchive.Entries)
    {
        std::string kBytes(kEntry.uiCompressedSize, '\0');
        // Each read starts at the entry's recorded data offset, which skips headers and names; the
        // result follows the order of Entries.
        kFile.seekg(kEntry.uiDataOffset);
        kFile.read(kBytes.data(), static_cast<std::streamsize>(kBytes.size()));
        kData.push_back(std::move(kBytes));
    }
    return kData;
}
} // namespace packbench

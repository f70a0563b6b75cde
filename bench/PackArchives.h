#pragma once

// The archives the pack benchmarks run on, written into a folder of their own on first use in each run:
// many small deflated text entries, many small stored ones, and a large mix of both. An archive of 65,535
// entries or more ends in ZIP64 end records, as ZIP writers make it.
#include <cstdint>
#include <string>
#include <vector>

namespace packbench
{
struct EntryInfo
{
    std::string Name;
    std::uint32_t uiDataOffset;
    std::uint32_t uiCompressedSize;
    std::uint32_t uiUncompressedSize;
    std::uint16_t usMethod;
};

struct Archive
{
    std::string Path;
    std::vector<EntryInfo> Entries;
};

// The folder the archives live in ($ZIVURI_BENCH_DIR, else a folder under the temporary folder).
const std::string& BenchFolder();

// Archives of kind "deflated" (small ~9 KB text entries, deflated), "stored" (the same, stored) or
// "mixed" (~64 MB of large stored and deflated entries); built on first use.
const Archive& GetArchive(const std::string& kKind, unsigned int uiEntries);

// Drops the file from the page cache, so that the next reader takes it from the disk.
void DropFromCache(const std::string& kPath);

// Reads the whole file front to back in large chunks; the bytes read.
std::uint64_t ReadWhole(const std::string& kPath);

// The compressed bytes of every entry, read back into memory.
std::vector<std::string> LoadCompressed(const Archive& kArchive);
} // namespace packbench

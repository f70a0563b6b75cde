#pragma once

// The archives the pack benchmarks run on, written into a folder of their own on first use in each run:
// many small deflated text entries, many small stored ones, and a large mix of both.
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

// The compressed bytes of every entry, read back into memory.
std::vector<std::string> LoadCompressed(const Archive& kArchive);
} // namespace packbench

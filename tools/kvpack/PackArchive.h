#pragma once

#include "LibraryMessages.h"

#include <ZiVuri/KvPackFile.h>
#include <ZiVuri/KvPackFileContent.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvo::kvpack
{
// One entry as the tool shows it: the name as stored (letter case and separators kept) and the
// directory's CRC-32, beside the library's record it is extracted through.
struct PackEntry
{
    std::string kName;
    std::uint16_t usMethod = 0;
    std::uint32_t uiCrc = 0;
    std::uint32_t uiCompressedSize = 0;
    std::uint32_t uiUncompressedSize = 0;
    const KvPackFile::Content* pkContent = nullptr;
};

// A pack archive opened by the library's reader, whose entries the tool lists and extracts. The library
// keeps neither the stored names nor the CRCs, so the directory is parsed once more by the library's own
// parser to get them; both walks see the same directory and yield the same entries in the same order.
class PackArchive
{
public:
    // False, with kReason set, when the archive cannot be opened or read.
    bool Open(const std::string& kName, LibraryMessages& kMessages, std::string& kReason);

    const std::vector<PackEntry>& GetEntries() const { return m_kEntries; }
    // The first entry of that name as stored; failing that, the first whose name matches without regard
    // to letter case and kind of separator (as the library looks names up). Null when there is none.
    const PackEntry* Find(const std::string& kName) const;
    // The entry's bytes (and one extra zero byte), or null with kReason set.
    std::unique_ptr<KvPackFileContent> Extract(const PackEntry& kEntry, LibraryMessages& kMessages,
                                               std::string& kReason);

    static constexpr std::uint16_t METHOD_STORED = 0;
    static constexpr std::uint16_t METHOD_DEFLATED = 8;
    // "stored", "deflate" or "method N".
    static std::string GetMethodName(std::uint16_t usMethod);

private:
    bool ReadStoredDirectory(const std::string& kName, std::string& kReason);
    bool MatchLibraryContents(std::string& kReason);

    NiPointer<KvPackFile> m_spArchive;
    std::vector<PackEntry> m_kEntries;
    std::vector<std::uint64_t> m_kDataOffsets;
};
} // namespace korvo::kvpack

#pragma once

#include "EntryCompressor.h"
#include "LibraryMessages.h"

#include <ZiVuri/File.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvo::kvpack
{
// Writes a pack archive through the library's file layer, in the form the library's reader accepts: a
// local header before each entry's data with every field its central record has (no data descriptors),
// 32-bit sizes and offsets (the whole archive below 4 GiB), at most 65535 entries, and at least the
// 150 bytes the reader needs, made up by the archive comment where the entries are too small.
class ArchiveWriter
{
public:
    static const std::uint32_t MAX_ENTRIES = 0xFFFF;
    // The reader looks for the end record in the last 150 bytes, so its comment stays under 128 bytes.
    static const std::uint32_t MIN_ARCHIVE_SIZE = 150;

    explicit ArchiveWriter(LibraryMessages& kMessages);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Creates (or replaces) the archive. False, with kReason set, when it cannot be created.
    bool Create(const std::string& kName, std::string& kReason);
    // dosTime and dosDate are the entry's modification time in the MS-DOS form ZIP uses. False, with
    // kReason set, when the archive would grow past what its 32-bit fields hold or cannot be written.
    bool Add(const std::string& kEntryName, const EncodedEntry& kEncoded, std::uint16_t usDosTime,
             std::uint16_t usDosDate, std::string& kReason);
    // Writes the directory and the end record and closes the archive.
    bool Finish(std::string& kReason);
    // Closes and deletes an archive that could not be finished.
    void Abandon();

    std::uint64_t GetSize() const { return m_uiOffset; }

private:
    struct CentralEntry
    {
        std::string kName;
        std::uint16_t usMethod;
        std::uint16_t usFlags;
        std::uint16_t usDosTime;
        std::uint16_t usDosDate;
        std::uint32_t uiCrc;
        std::uint32_t uiCompressedSize;
        std::uint32_t uiUncompressedSize;
        std::uint32_t uiLocalHeaderOffset;
    };

    bool Write(const void* pvData, std::uint64_t uiSize, std::string& kReason);
    bool Flush(std::string& kReason);
    void AppendShared(std::vector<unsigned char>& kRecord, const CentralEntry& kEntry) const;
    std::string TakeReason(const char* pcDefault);

    LibraryMessages& m_kMessages;
    std::string m_kName;
    NiPointer<File> m_spFile;
    std::vector<unsigned char> m_kBuffer;
    std::uint64_t m_uiOffset = 0;
    std::vector<CentralEntry> m_kCentral;
};
} // namespace korvo::kvpack

/*
 * Writes a ZIP archive in three steps: Create opens the file, each Add writes a local header and
 * the entry's data and keeps a central record, and Finish writes the central directory and the end
 * record, padded by a comment to the reader's minimum size. Every byte goes through Write, which
 * advances m_uiOffset and fills a 1 MiB buffer that Flush hands to the file. The library's
 * messages are cleared before each file call, so a failure's reason belongs to that call. An
 * archive that is never finished is deleted by Abandon, either explicitly or from the destructor.
 */
#include "ArchiveWriter.h"

#include <cstring>

namespace korvo::kvpack
{
namespace
{
constexpr std::uint32_t LOCAL_HEADER_SIGNATURE = 0x04034B50;
constexpr std::uint32_t CENTRAL_RECORD_SIGNATURE = 0x02014B50;
constexpr std::uint32_t END_RECORD_SIGNATURE = 0x06054B50;
constexpr std::uint32_t LOCAL_HEADER_SIZE = 30;
constexpr std::uint32_t CENTRAL_RECORD_SIZE = 46;
constexpr std::uint32_t END_RECORD_SIZE = 22;
// 2.0: the version that brought deflate and folders; made on MS-DOS (FAT attributes).
constexpr std::uint16_t VERSION = 20;
constexpr std::uint16_t VERSION_STORED = 10;
// Bit 11: the name is UTF-8.
constexpr std::uint16_t FLAG_UTF8_NAME = 0x0800;
constexpr std::uint32_t ATTRIBUTE_ARCHIVE = 0x20;
// The largest value a 32-bit size or offset field can hold.
constexpr std::uint64_t MAX_OFFSET = 0xFFFFFFFFu;
constexpr std::size_t WRITE_BUFFER_SIZE = 1 << 20;
// What pads a small archive up to the reader's minimum: text that cannot hold an end record's signature.
const char COMMENT_TEXT[] = "kvpack";

// Little-endian, low byte first: 0x1234 is stored as 0x34 then 0x12.
void PutU16(std::vector<unsigned char>& kRecord, std::uint16_t usValue)
{
    kRecord.push_back(static_cast<unsigned char>(usValue));
    kRecord.push_back(static_cast<unsigned char>(usValue >> 8));
}

// The low half is written first, so the four bytes are little-endian overall.
void PutU32(std::vector<unsigned char>& kRecord, std::uint32_t uiValue)
{
    PutU16(kRecord, static_cast<std::uint16_t>(uiValue));
    PutU16(kRecord, static_cast<std::uint16_t>(uiValue >> 16));
}

// Any byte from 0x80 upward marks the name as UTF-8; names that are pure ASCII get no flag at all.
bool HasNonAscii(const std::string& kName)
{
    for (const char c : kName)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}
} // namespace

// Gives the in-class constants a definition, which the language requires if one is ever bound to a
// reference.
const std::uint32_t ArchiveWriter::MAX_ENTRIES;
const std::uint32_t ArchiveWriter::MIN_ARCHIVE_SIZE;

ArchiveWriter::ArchiveWriter(LibraryMessages& kMessages) : m_kMessages(kMessages) {}

// Finish clears m_spFile, so only an archive that is still open when destroyed gets deleted here.
ArchiveWriter::~ArchiveWriter()
{
    if (m_spFile)
        Abandon();
}

// The name is stored first so that Abandon can delete the file later; if opening fails, m_spFile
// stays null and the destructor does nothing.
bool ArchiveWriter::Create(const std::string& kName, std::string& kReason)
{
    m_kName = kName;
    m_kMessages.Forget();
    m_spFile = File::OpenFile(kName.c_str(), File::ACCESS_WRITE, File::OM_CREATE_ALWAYS, File::OF_SEQUENTIAL,
                              nullptr);
    if (!m_spFile)
    {
        kReason = TakeReason("cannot be created");
        return false;
    }
    m_kBuffer.reserve(WRITE_BUFFER_SIZE);
    return true;
}

// These are the fields shared by the local header and the central record, from "version needed" to
// the uncompressed size, in the same order in both. A stored entry (method 0) needs version 1.0;
// every other method needs 2.0.
void ArchiveWriter::AppendShared(std::vector<unsigned char>& kRecord, const CentralEntry& kEntry) const
{
    PutU16(kRecord, kEntry.usMethod == 0 ? VERSION_STORED : VERSION);
    PutU16(kRecord, kEntry.usFlags);
    PutU16(kRecord, kEntry.usMethod);
    PutU16(kRecord, kEntry.usDosTime);
    PutU16(kRecord, kEntry.usDosDate);
    PutU32(kRecord, kEntry.uiCrc);
    PutU32(kRecord, kEntry.uiCompressedSize);
    PutU32(kRecord, kEntry.uiUncompressedSize);
}

// All limits are checked before anything is written, so a refused entry leaves the archive as it
// was.
bool ArchiveWriter::Add(const std::string& kEntryName, const EncodedEntry& kEncoded, std::uint16_t usDosTime,
                        std::uint16_t usDosDate, std::string& kReason)
{
    if (m_kCentral.size() >= MAX_ENTRIES)
    {
        kReason = "an archive holds at most " + std::to_string(MAX_ENTRIES) + " entries";
        return false;
    }
    if (kEntryName.size() > 0xFFFF)
    {
        kReason = "the name is longer than 65535 bytes";
        return false;
    }
    // The local header's offset must fit in 32 bits, and so must the directory's, which follows.
    const std::uint64_t uiEnd = m_uiOffset + LOCAL_HEADER_SIZE + kEntryName.size() + kEncoded.uiSize;
    if (uiEnd > MAX_OFFSET)
    {
        kReason = "the archive would grow past 4 GiB";
        return false;
    }
    // The offset is taken before Write advances m_uiOffset, so it points at this entry's local
    // header.
    const CentralEntry kEntry{kEntryName,
                              kEncoded.usMethod,
                              static_cast<std::uint16_t>(HasNonAscii(kEntryName) ? FLAG_UTF8_NAME : 0),
                              usDosTime,
                              usDosDate,
                              kEncoded.uiCrc,
                              kEncoded.uiSize,
                              kEncoded.uiUncompressedSize,
                              static_cast<std::uint32_t>(m_uiOffset)};
    std::vector<unsigned char> kHeader;
    kHeader.reserve(LOCAL_HEADER_SIZE + kEntryName.size());
    PutU32(kHeader, LOCAL_HEADER_SIGNATURE);
    AppendShared(kHeader, kEntry);
    // The name's length, then an extra-field length of 0.
    PutU16(kHeader, static_cast<std::uint16_t>(kEntryName.size()));
    PutU16(kHeader, 0);
    kHeader.insert(kHeader.end(), kEntryName.begin(), kEntryName.end());
    if (!Write(kHeader.data(), kHeader.size(), kReason) || !Write(kEncoded.pucData, kEncoded.uiSize, kReason))
        return false;
    // The entry is recorded only after both its header and its data were accepted.
    m_kCentral.push_back(kEntry);
    return true;
}

// The directory is built in memory first, so that its size is known for the 4 GiB check and for
// the end record.
bool ArchiveWriter::Finish(std::string& kReason)
{
    const std::uint64_t uiDirectoryOffset = m_uiOffset;
    std::vector<unsigned char> kDirectory;
    for (const CentralEntry& kEntry : m_kCentral)
    {
        PutU32(kDirectory, CENTRAL_RECORD_SIGNATURE);
        // The "version made by" field, which the local header does not have.
        PutU16(kDirectory, VERSION);
        AppendShared(kDirectory, kEntry);
        PutU16(kDirectory, static_cast<std::uint16_t>(kEntry.kName.size()));
        PutU16(kDirectory, 0); // extra field
        PutU16(kDirectory, 0); // comment
        PutU16(kDirectory, 0); // disk number start
        PutU16(kDirectory, 0); // internal attributes
        PutU32(kDirectory, ATTRIBUTE_ARCHIVE);
        PutU32(kDirectory, kEntry.uiLocalHeaderOffset);
        kDirectory.insert(kDirectory.end(), kEntry.kName.begin(), kEntry.kName.end());
    }
    if (uiDirectoryOffset + kDirectory.size() + END_RECORD_SIZE > MAX_OFFSET)
    {
        kReason = "the archive would grow past 4 GiB";
        return false;
    }
    const std::uint64_t uiSizeWithoutComment = uiDirectoryOffset + kDirectory.size() + END_RECORD_SIZE;
    std::string kComment;
    // With no entries the size is 0 + 0 + 22 = 22, so the comment becomes 128 bytes: "kvpack"
    // followed by 122 spaces. If fewer than 6 bytes are missing, resize truncates the text; a gap
    // of 3 gives "kvp".
    if (uiSizeWithoutComment < MIN_ARCHIVE_SIZE)
    {
        kComment = COMMENT_TEXT;
        kComment.resize(static_cast<std::size_t>(MIN_ARCHIVE_SIZE - uiSizeWithoutComment), ' ');
    }
    // MAX_ENTRIES is 0xFFFF, which Add enforces, so the count fits in 16 bits.
    const std::uint16_t usCount = static_cast<std::uint16_t>(m_kCentral.size());
    std::vector<unsigned char> kEnd;
    PutU32(kEnd, END_RECORD_SIGNATURE);
    PutU16(kEnd, 0); // this disk
    PutU16(kEnd, 0); // disk of the directory
    // The entries on this disk and the entries in total, which are the same for a single-disk
    // archive.
    PutU16(kEnd, usCount);
    PutU16(kEnd, usCount);
    PutU32(kEnd, static_cast<std::uint32_t>(kDirectory.size()));
    PutU32(kEnd, static_cast<std::uint32_t>(uiDirectoryOffset));
    PutU16(kEnd, static_cast<std::uint16_t>(kComment.size()));
    kEnd.insert(kEnd.end(), kComment.begin(), kComment.end());
    if (!Write(kDirectory.data(), kDirectory.size(), kReason) || !Write(kEnd.data(), kEnd.size(), kReason) ||
        !Flush(kReason))
        return false;
    // Releasing the file closes it, and the destructor then leaves the finished archive in place.
    m_spFile = nullptr;
    return true;
}

// m_kName is empty only if Create was never called, in which case there is nothing to delete.
void ArchiveWriter::Abandon()
{
    m_spFile = nullptr;
    m_kBuffer.clear();
    if (!m_kName.empty())
        File::DeleteFileOnDisk(m_kName.c_str());
}

// m_uiOffset counts every byte handed to Write, whether it is still buffered or already on disk;
// header offsets and GetSize rely on this count.
bool ArchiveWriter::Write(const void* pvData, std::uint64_t uiSize, std::string& kReason)
{
    const unsigned char* puc = static_cast<const unsigned char*>(pvData);
    m_uiOffset += uiSize;
    while (uiSize != 0)
    {
        // If the buffer holds 1,000,000 bytes and 100,000 more arrive, 48,576 fill it up to
        // 1,048,576, it is flushed, and the other 51,424 start a fresh buffer.
        const std::size_t uiRoom = WRITE_BUFFER_SIZE - m_kBuffer.size();
        const std::size_t uiPart = uiSize < uiRoom ? static_cast<std::size_t>(uiSize) : uiRoom;
        m_kBuffer.insert(m_kBuffer.end(), puc, puc + uiPart);
        puc += uiPart;
        uiSize -= uiPart;
        if (m_kBuffer.size() == WRITE_BUFFER_SIZE && !Flush(kReason))
            return false;
    }
    return true;
}

// An empty buffer counts as success; on failure the buffer is kept and kReason is set.
bool ArchiveWriter::Flush(std::string& kReason)
{
    if (m_kBuffer.empty())
        return true;
    m_kMessages.Forget();
    // The buffer never exceeds 1 MiB, so its size fits the file layer's unsigned int.
    if (m_spFile->Write(static_cast<unsigned int>(m_kBuffer.size()), m_kBuffer.data()) != File::RV_OK)
    {
        kReason = TakeReason("cannot be written");
        return false;
    }
    m_kBuffer.clear();
    return true;
}

// Returns the library's own message if there is one, else pcDefault.
std::string ArchiveWriter::TakeReason(const char* pcDefault)
{
    std::string kReason = m_kMessages.TakeReason();
    return kReason.empty() ? std::string(pcDefault) : kReason;
}
} // namespace korvo::kvpack

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo::test
{
// Fields of a local file header that a test may force to differ from the central record.
struct ZipLocalOverrides
{
    std::optional<std::uint32_t> uiSignature;
    std::optional<std::uint16_t> usVersionNeeded;
    std::optional<std::uint16_t> usFlags;
    std::optional<std::uint16_t> usMethod;
    std::optional<std::uint16_t> usTime;
    std::optional<std::uint16_t> usDate;
    std::optional<std::uint32_t> uiCrc;
    std::optional<std::uint32_t> uiCompressedSize;
    std::optional<std::uint32_t> uiUncompressedSize;
    std::optional<std::uint16_t> usNameLength;
    std::optional<std::uint16_t> usExtraLength;
};

// One entry of an archive under construction. The writer fills every field it is not told.
struct ZipEntry
{
    std::string Name;
    std::string Data;           // the uncompressed contents
    std::uint16_t usMethod = 0; // 0 stored, 8 deflated by the writer; any other value stores Data as is
    std::uint16_t usFlags = 0;
    std::uint16_t usVersionNeeded = 20;
    std::uint16_t usTime = 0x6000; // 12:00:00
    std::uint16_t usDate = 0x5A21; // 2025-01-01
    std::uint32_t uiExternalAttributes = 0;
    std::string Extra;
    std::string Comment;
    std::optional<std::string> RawData; // bytes written as the entry's data instead of Data's encoding

    // Central record fields forced to a value.
    std::optional<std::uint32_t> uiSignature;
    std::optional<std::uint32_t> uiCrc;
    std::optional<std::uint32_t> uiCompressedSize;
    std::optional<std::uint32_t> uiUncompressedSize;
    std::optional<std::uint32_t> uiLocalHeaderOffset;
    std::optional<std::uint16_t> usNameLength;
    std::optional<std::uint16_t> usExtraLength;
    std::optional<std::uint16_t> usCommentLength;

    ZipLocalOverrides Local;
};

// Writes small ZIP archives for tests: stored, deflated and folder entries, any header field forced to a
// chosen value, archive comments of any length and an optional digital-signature record after the
// central directory.
class ZipWriter
{
public:
    ZipEntry& AddStored(const std::string& name, const std::string& data);
    ZipEntry& AddDeflated(const std::string& name, const std::string& data);
    ZipEntry& AddFolder(const std::string& name);
    ZipEntry& Entry(std::size_t index) { return m_Entries.at(index); }

    void SetComment(const std::string& comment) { m_Comment = comment; }
    void SetDigitalSignature(const std::string& data) { m_Signature = data; }
    // Bytes put between the last entry's data and the central directory.
    void SetPadding(const std::string& padding) { m_Padding = padding; }

    // End record fields forced to a value.
    std::optional<std::uint16_t> usDiskNumber;
    std::optional<std::uint16_t> usEntryCount;
    std::optional<std::uint32_t> uiDirectorySize;
    std::optional<std::uint32_t> uiDirectoryOffset;
    std::optional<std::uint16_t> usCommentLength;

    std::string Build() const;
    bool WriteTo(const std::string& path) const;

    // Offsets within the last built archive.
    std::uint32_t GetDirectoryOffset() const { return m_uiDirectoryOffset; }
    std::uint32_t GetEndRecordOffset() const { return m_uiEndRecordOffset; }
    std::uint32_t GetLocalHeaderOffset(std::size_t index) const { return m_LocalOffsets.at(index); }
    std::uint32_t GetDataOffset(std::size_t index) const { return m_DataOffsets.at(index); }
    std::uint32_t GetCentralRecordOffset(std::size_t index) const { return m_CentralOffsets.at(index); }

    static std::string Deflate(const std::string& data, int level = 6);
    static std::uint32_t Crc32(const std::string& data);

private:
    std::vector<ZipEntry> m_Entries;
    std::string m_Comment;
    std::optional<std::string> m_Signature;
    std::string m_Padding;

    mutable std::uint32_t m_uiDirectoryOffset = 0;
    mutable std::uint32_t m_uiEndRecordOffset = 0;
    mutable std::vector<std::uint32_t> m_LocalOffsets;
    mutable std::vector<std::uint32_t> m_DataOffsets;
    mutable std::vector<std::uint32_t> m_CentralOffsets;
};

// Little-endian patching of a built archive.
void PutU16(std::string& bytes, std::size_t offset, std::uint16_t value);
void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value);
} // namespace korvo::test

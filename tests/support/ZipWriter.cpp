/*
 * Builds ZIP archive bytes in order: each entry's local header, name and data, then optional
 * padding and a central record per entry. After these come an optional digital-signature record
 * and the end record. Every header field takes its computed value unless the entry, its Local
 * overrides or the writer's end-record fields force one. Build records the offsets of each part in
 * mutable members so tests can patch the result with PutU16 and PutU32. Each Build encodes the
 * entries afresh.
 */
#include "support/ZipWriter.h"

#include <zlib.h>

#include <fstream>

namespace korvo::test
{
namespace
{
// Little-endian: 0x1234 is appended as 34 12.
void AppendU16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void AppendU32(std::string& out, std::uint32_t value)
{
    AppendU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    AppendU16(out, static_cast<std::uint16_t>(value >> 16));
}

// RawData wins, then method 8 deflates Data; any other method writes Data unchanged.
std::string EncodedData(const ZipEntry& entry)
{
    if (entry.RawData)
        return *entry.RawData;
    if (entry.usMethod == 8)
        return ZipWriter::Deflate(entry.Data);
    return entry.Data;
}
} // namespace

void PutU16(std::string& bytes, std::size_t offset, std::uint16_t value)
{
    // at() throws out_of_range for an offset past the end rather than writing outside the bytes.
    bytes.at(offset) = static_cast<char>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    PutU16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

ZipEntry& ZipWriter::AddStored(const std::string& name, const std::string& data)
{
    ZipEntry entry;
    entry.Name = name;
    entry.Data = data;
    // Stored and folder entries need version 10; deflated entries keep the default of 20.
    entry.usVersionNeeded = 10;
    m_Entries.push_back(entry);
    return m_Entries.back();
}

ZipEntry& ZipWriter::AddDeflated(const std::string& name, const std::string& data)
{
    ZipEntry entry;
    entry.Name = name;
    entry.Data = data;
    entry.usMethod = 8;
    m_Entries.push_back(entry);
    return m_Entries.back();
}

ZipEntry& ZipWriter::AddFolder(const std::string& name)
{
    ZipEntry entry;
    entry.Name = name;
    entry.usVersionNeeded = 10;
    // 0x10 is the MS-DOS directory attribute bit; a folder carries no data.
    entry.uiExternalAttributes = 0x10;
    m_Entries.push_back(entry);
    return m_Entries.back();
}

std::string ZipWriter::Deflate(const std::string& data, int level)
{
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, as ZIP stores it.
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest possible output, so one Z_FINISH call fits, and the string is
    // trimmed to total_out afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::uint32_t ZipWriter::Crc32(const std::string& data)
{
    // Starts from 0, so empty data gives a CRC of 0.
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string ZipWriter::Build() const
{
    std::string out;
    std::vector<std::string> encoded;
    // Cleared so the offsets describe only this build.
    m_LocalOffsets.clear();
    m_DataOffsets.clear();
    m_CentralOffsets.clear();

    for (const ZipEntry& entry : m_Entries)
    {
        encoded.push_back(EncodedData(entry));
        const std::string& data = encoded.back();
        const ZipLocalOverrides& local = entry.Local;
        // CRC and uncompressed size come from Data even when RawData replaces the written bytes;
        // the compressed size comes from the bytes actually written.
        const std::uint32_t uiCrc = entry.uiCrc.value_or(Crc32(entry.Data));
        const auto uiCompressed = entry.uiCompressedSize.value_or(static_cast<std::uint32_t>(data.size()));
        const auto uiUncompressed =
            entry.uiUncompressedSize.value_or(static_cast<std::uint32_t>(entry.Data.size()));

        m_LocalOffsets.push_back(static_cast<std::uint32_t>(out.size()));
        // Each Local override falls back to the central value, so local and central headers agree
        // unless a test forces one.
        AppendU32(out, local.uiSignature.value_or(0x04034B50));
        AppendU16(out, local.usVersionNeeded.value_or(entry.usVersionNeeded));
        AppendU16(out, local.usFlags.value_or(entry.usFlags));
        AppendU16(out, local.usMethod.value_or(entry.usMethod));
        AppendU16(out, local.usTime.value_or(entry.usTime));
        AppendU16(out, local.usDate.value_or(entry.usDate));
        AppendU32(out, local.uiCrc.value_or(uiCrc));
        AppendU32(out, local.uiCompressedSize.value_or(uiCompressed));
        AppendU32(out, local.uiUncompressedSize.value_or(uiUncompressed));
        AppendU16(out, local.usNameLength.value_or(static_cast<std::uint16_t>(entry.Name.size())));
        // The local header gets no extra bytes; Extra goes into the central record only.
        AppendU16(out, local.usExtraLength.value_or(0));
        out += entry.Name;
        m_DataOffsets.push_back(static_cast<std::uint32_t>(out.size()));
        out += data;
    }
    // Padding moves the directory offset, and that offset is recorded after it.
    out += m_Padding;

    m_uiDirectoryOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
    {
        const ZipEntry& entry = m_Entries[i];
        const std::string& data = encoded[i];
        m_CentralOffsets.push_back(static_cast<std::uint32_t>(out.size()));
        // Central records use the entry's own fields; Local overrides never reach them.
        AppendU32(out, entry.uiSignature.value_or(0x02014B50));
        AppendU16(out, 0x031E); // made by: Unix, 3.0
        AppendU16(out, entry.usVersionNeeded);
        AppendU16(out, entry.usFlags);
        AppendU16(out, entry.usMethod);
        AppendU16(out, entry.usTime);
        AppendU16(out, entry.usDate);
        AppendU32(out, entry.uiCrc.value_or(Crc32(entry.Data)));
        AppendU32(out, entry.uiCompressedSize.value_or(static_cast<std::uint32_t>(data.size())));
        AppendU32(out, entry.uiUncompressedSize.value_or(static_cast<std::uint32_t>(entry.Data.size())));
        AppendU16(out, entry.usNameLength.value_or(static_cast<std::uint16_t>(entry.Name.size())));
        AppendU16(out, entry.usExtraLength.value_or(static_cast<std::uint16_t>(entry.Extra.size())));
        AppendU16(out, entry.usCommentLength.value_or(static_cast<std::uint16_t>(entry.Comment.size())));
        AppendU16(out, 0); // disk number start
        AppendU16(out, 0); // internal attributes
        AppendU32(out, entry.uiExternalAttributes);
        AppendU32(out, entry.uiLocalHeaderOffset.value_or(m_LocalOffsets[i]));
        out += entry.Name;
        out += entry.Extra;
        out += entry.Comment;
    }
    // The signature record is written before the directory size is taken, so it counts toward that
    // size.
    if (m_Signature)
    {
        AppendU32(out, 0x05054B50);
        AppendU16(out, static_cast<std::uint16_t>(m_Signature->size()));
        out += *m_Signature;
    }
    // Two entries named "a.txt" with no extra or comment give 2 × (46 + 5) = 102.
    const auto uiActualDirectorySize = static_cast<std::uint32_t>(out.size()) - m_uiDirectoryOffset;

    m_uiEndRecordOffset = static_cast<std::uint32_t>(out.size());
    // The entry count is truncated to 16 bits.
    const auto usCount = static_cast<std::uint16_t>(m_Entries.size());
    AppendU32(out, 0x06054B50);
    AppendU16(out, usDiskNumber.value_or(0));
    AppendU16(out, 0);
    // The same value is written for the entries on this disk and for the total.
    AppendU16(out, usEntryCount.value_or(usCount));
    AppendU16(out, usEntryCount.value_or(usCount));
    AppendU32(out, uiDirectorySize.value_or(uiActualDirectorySize));
    AppendU32(out, uiDirectoryOffset.value_or(m_uiDirectoryOffset));
    // A forced comment length may differ from the comment actually appended.
    AppendU16(out, usCommentLength.value_or(static_cast<std::uint16_t>(m_Comment.size())));
    out += m_Comment;
    return out;
}

bool ZipWriter::WriteTo(const std::string& path) const
{
    const std::string bytes = Build();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // False if the file could not be opened or the write failed.
    return static_cast<bool>(file);
}
} // namespace korvo::test

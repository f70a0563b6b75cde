/*
 * Collects named entries in memory and writes them out as one ZIP archive. Add takes each entry's
 * CRC and size from the original text, while storing either that text or its raw deflate data.
 * WriteTo then lays out, in entry order, each local header followed by its data, then the central
 * directory pointing back at those headers, then the end record pointing at the directory. Nothing
 * reaches disk until WriteTo runs.
 */
#include "GameArchive.h"

#include <fstream>
#include <zlib.h>

namespace
{
const std::uint16_t METHOD_STORED = 0;
const std::uint16_t METHOD_DEFLATED = 8;
const std::uint16_t VERSION_NEEDED = 20;
const std::uint16_t TIME_NOON = 0x6000;          // 12:00:00
const std::uint16_t DATE_NEW_YEAR_2026 = 0x5C21; // 2026-01-01

// Values are written little-endian, as ZIP requires: 0x1234 appends 0x34 and then 0x12.
void PutU16(std::string& kOut, std::uint16_t usValue)
{
    kOut += static_cast<char>(usValue & 0xFF);
    kOut += static_cast<char>(usValue >> 8);
}

void PutU32(std::string& kOut, std::uint32_t uiValue)
{
    PutU16(kOut, static_cast<std::uint16_t>(uiValue & 0xFFFF));
    PutU16(kOut, static_cast<std::uint16_t>(uiValue >> 16));
}

// Raw deflate data (no zlib header), as ZIP entries hold it.
bool Deflate(const std::string& kText, std::string& kOut)
{
    z_stream kStream{};
    // The negative window bits ask zlib for raw deflate data with no header or trailer.
    if (deflateInit2(&kStream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the largest possible output for this input, so a single Z_FINISH call can
    // finish; the string is then cut to what was actually written.
    kOut.resize(deflateBound(&kStream, static_cast<uLong>(kText.size())));
    kStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kText.data()));
    kStream.avail_in = static_cast<uInt>(kText.size());
    kStream.next_out = reinterpret_cast<Bytef*>(&kOut[0]);
    kStream.avail_out = static_cast<uInt>(kOut.size());
    // If the stream did not reach its end, the call reports failure and AddDeflated adds nothing.
    const bool bDone = deflate(&kStream, Z_FINISH) == Z_STREAM_END;
    kOut.resize(kStream.total_out);
    deflateEnd(&kStream);
    return bDone;
}
} // namespace

void GameArchive::AddStored(const std::string& kName, const std::string& kText)
{
    Add(kName, kText, kText, METHOD_STORED);
}

bool GameArchive::AddDeflated(const std::string& kName, const std::string& kText)
{
    std::string kData;
    if (!Deflate(kText, kData))
        return false;
    Add(kName, kText, std::move(kData), METHOD_DEFLATED);
    return true;
}

void GameArchive::Add(const std::string& kName, const std::string& kText, std::string kData,
                      std::uint16_t usMethod)
{
    // The CRC and size describe the uncompressed text, which readers check after inflating, while
    // the data field holds the stored bytes.
    const auto uiCrc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(kText.data()), static_cast<uInt>(kText.size())));
    m_Entries.push_back({kName, std::move(kData), usMethod, uiCrc, static_cast<std::uint32_t>(kText.size())});
}

bool GameArchive::WriteTo(const std::string& kPath) const
{
    std::string kBytes;
    std::string kDirectory;
    for (const Entry& kEntry : m_Entries)
    {
        // The fields that a local header and its central record share.
        std::string kShared;
        // kShared is built once per entry so the local header and the directory record carry
        // identical fields.
        PutU16(kShared, 0); // flags
        PutU16(kShared, kEntry.m_usMethod);
        PutU16(kShared, TIME_NOON);
        PutU16(kShared, DATE_NEW_YEAR_2026);
        PutU32(kShared, kEntry.m_uiCrc);
        PutU32(kShared, static_cast<std::uint32_t>(kEntry.m_Data.size()));
        PutU32(kShared, kEntry.m_uiSize);
        PutU16(kShared, static_cast<std::uint16_t>(kEntry.m_Name.size()));
        PutU16(kShared, 0); // extra field length

        PutU32(kDirectory, 0x02014B50);
        PutU16(kDirectory, VERSION_NEEDED); // made by
        PutU16(kDirectory, VERSION_NEEDED);
        kDirectory += kShared;
        PutU16(kDirectory, 0); // comment length
        PutU16(kDirectory, 0); // disk
        PutU16(kDirectory, 0); // internal attributes
        PutU32(kDirectory, 0); // external attributes
        // The offset is taken before this entry's local header is appended, so it points at that
        // header's first byte.
        PutU32(kDirectory, static_cast<std::uint32_t>(kBytes.size()));
        kDirectory += kEntry.m_Name;

        PutU32(kBytes, 0x04034B50);
        PutU16(kBytes, VERSION_NEEDED);
        kBytes += kShared;
        kBytes += kEntry.m_Name;
        kBytes += kEntry.m_Data;
    }
    // The directory follows the last entry's data, and its start is recorded for the end record.
    const auto uiDirectoryOffset = static_cast<std::uint32_t>(kBytes.size());
    kBytes += kDirectory;
    PutU32(kBytes, 0x06054B50);
    PutU16(kBytes, 0); // this disk
    PutU16(kBytes, 0); // the directory's disk
    // Entry counts are stored in 16 bits, and sizes and offsets in 32 bits.
    PutU16(kBytes, static_cast<std::uint16_t>(m_Entries.size()));
    PutU16(kBytes, static_cast<std::uint16_t>(m_Entries.size()));
    PutU32(kBytes, static_cast<std::uint32_t>(kDirectory.size()));
    PutU32(kBytes, uiDirectoryOffset);
    PutU16(kBytes, 0); // comment length

    // A file that cannot be opened leaves the stream failed, so the flush check returns false.
    std::ofstream kFile(kPath, std::ios::binary | std::ios::trunc);
    kFile.write(kBytes.data(), static_cast<std::streamsize>(kBytes.size()));
    return static_cast<bool>(kFile.flush());
}

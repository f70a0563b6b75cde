#pragma once

#include <cstdint>
#include <cstring>

namespace korvo
{
// The records of a ZIP archive that the pack reader uses, as named fields over their bytes (PKWARE's
// application note; every number is little-endian). A record reads a field only when asked, so a walk
// that needs two fields of a record touches only those. Fields the reader has no use for are not named.
// The caller makes sure that a record's fixed part lies in its buffer.
class ZipFormat
{
public:
    static std::uint16_t ReadU16(const unsigned char* puc)
    {
        return static_cast<std::uint16_t>(puc[0] | (puc[1] << 8));
    }

    static std::uint32_t ReadU32(const unsigned char* puc)
    {
        return static_cast<std::uint32_t>(puc[0]) | (static_cast<std::uint32_t>(puc[1]) << 8) |
               (static_cast<std::uint32_t>(puc[2]) << 16) | (static_cast<std::uint32_t>(puc[3]) << 24);
    }

    static constexpr std::uint16_t FLAG_ENCRYPTED = 0x0001;
    // MS-DOS folder attribute in the low byte of the external attributes.
    static constexpr std::uint32_t ATTRIBUTE_FOLDER = 0x10;
    static constexpr unsigned int METHOD_STORED = 0;
    static constexpr unsigned int METHOD_DEFLATED = 8;
    // Methods from this value on are not ZIP methods this reader knows of.
    static constexpr unsigned int METHOD_LIMIT = 11;

    // What every record has: a fixed part of uiSize bytes that begins with its signature.
    template <unsigned int uiSize, std::uint32_t uiSignature> struct Record
    {
        static constexpr unsigned int SIZE = uiSize;
        static constexpr std::uint32_t SIGNATURE = uiSignature;

        const unsigned char* puc;

        std::uint32_t Signature() const { return ReadU32(puc); }
        bool HasSignature() const { return Signature() == SIGNATURE; }
    };

    // End of central directory record: 22 bytes, then the archive comment.
    struct EndRecord : Record<22, 0x06054B50>
    {
        std::uint16_t DiskNumber() const { return ReadU16(puc + 4); }
        // 6: disk where the directory starts, 8: entries on this disk, 10: total entries (the directory
        // is walked by its size instead).
        std::uint32_t DirectorySize() const { return ReadU32(puc + 12); }
        std::uint32_t DirectoryOffset() const { return ReadU32(puc + 16); }
        // 20: comment length (the record is searched for from the end instead).
    };

    // The fields a central record repeats in its local header, which must agree on every one of them:
    // version needed, flags, method, time, date, CRC-32, compressed and uncompressed size.
    struct SharedFields
    {
        static constexpr unsigned int SIZE = 22;

        const unsigned char* puc;

        std::uint16_t VersionNeeded() const { return ReadU16(puc); }
        std::uint16_t Flags() const { return ReadU16(puc + 2); }
        std::uint16_t Method() const { return ReadU16(puc + 4); }
        std::uint16_t Time() const { return ReadU16(puc + 6); }
        std::uint16_t Date() const { return ReadU16(puc + 8); }
        std::uint32_t Crc() const { return ReadU32(puc + 10); }
        std::uint32_t CompressedSize() const { return ReadU32(puc + 14); }
        std::uint32_t UncompressedSize() const { return ReadU32(puc + 18); }

        bool IsEncrypted() const { return (Flags() & FLAG_ENCRYPTED) != 0; }
        bool HasKnownMethod() const { return Method() < METHOD_LIMIT; }
        // The fields lie in the same order in both records, so they compare as one block.
        bool operator==(const SharedFields& kOther) const { return std::memcmp(puc, kOther.puc, SIZE) == 0; }
    };

    // Central directory file header: 46 bytes, then name, extra field and comment.
    struct CentralRecord : Record<46, 0x02014B50>
    {
        // 4: version made by.
        SharedFields Shared() const { return SharedFields{puc + 6}; }
        std::uint16_t NameLength() const { return ReadU16(puc + 28); }
        std::uint16_t ExtraLength() const { return ReadU16(puc + 30); }
        std::uint16_t CommentLength() const { return ReadU16(puc + 32); }
        // 34: disk number start, 36: internal attributes.
        std::uint32_t ExternalAttributes() const { return ReadU32(puc + 38); }
        std::uint32_t LocalHeaderOffset() const { return ReadU32(puc + 42); }
        const unsigned char* Name() const { return puc + SIZE; }

        bool IsFolder() const { return (ExternalAttributes() & ATTRIBUTE_FOLDER) != 0; }
        // The record with its name, extra field and comment.
        std::uint64_t TotalSize() const
        {
            return std::uint64_t{SIZE} + NameLength() + ExtraLength() + CommentLength();
        }
    };

    // Local file header: 30 bytes, then name and extra field, then the entry's data.
    struct LocalHeader : Record<30, 0x04034B50>
    {
        SharedFields Shared() const { return SharedFields{puc + 4}; }
        std::uint16_t NameLength() const { return ReadU16(puc + 26); }
        std::uint16_t ExtraLength() const { return ReadU16(puc + 28); }

        // Where the data begins, for a header at uiHeaderOffset.
        std::uint64_t DataOffset(std::uint64_t uiHeaderOffset) const
        {
            return uiHeaderOffset + SIZE + NameLength() + ExtraLength();
        }
    };

    // Central directory digital signature: 6 bytes, then the signature data.
    struct DigitalSignature : Record<6, 0x05054B50>
    {
        std::uint16_t DataSize() const { return ReadU16(puc + 4); }

        std::uint64_t TotalSize() const { return std::uint64_t{SIZE} + DataSize(); }
    };
};
} // namespace korvo

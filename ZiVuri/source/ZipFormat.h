#pragma once

#include <cstdint>

namespace korvo
{
// The records of a ZIP archive that the pack reader uses, decoded from their bytes into named fields
// (PKWARE's application note; every number is little-endian). Fields the reader has no use for are
// skipped. Decoding reads exactly the record's fixed part: the caller makes sure it lies in its buffer.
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

    // End of central directory record: 22 bytes, then the archive comment.
    struct EndRecord
    {
        static constexpr unsigned int SIZE = 22;
        static constexpr std::uint32_t SIGNATURE = 0x06054B50;

        std::uint16_t usDiskNumber;
        std::uint32_t uiDirectorySize;
        std::uint32_t uiDirectoryOffset;

        static bool IsAt(const unsigned char* puc) { return ReadU32(puc) == SIGNATURE; }
        static EndRecord Read(const unsigned char* puc)
        {
            EndRecord kRecord;
            kRecord.usDiskNumber = ReadU16(puc + 4);
            // 6: disk of the directory, 8: entries on this disk, 10: total entries (unused: the
            // directory is walked by its size).
            kRecord.uiDirectorySize = ReadU32(puc + 12);
            kRecord.uiDirectoryOffset = ReadU32(puc + 16);
            // 20: comment length (unused: the record is searched for from the end).
            return kRecord;
        }
    };

    // The fields a central record repeats in its local header; both must agree on every one.
    struct SharedFields
    {
        std::uint16_t usVersionNeeded;
        std::uint16_t usFlags;
        std::uint16_t usMethod;
        std::uint16_t usTime;
        std::uint16_t usDate;
        std::uint32_t uiCrc;
        std::uint32_t uiCompressedSize;
        std::uint32_t uiUncompressedSize;

        static SharedFields Read(const unsigned char* puc)
        {
            SharedFields kFields;
            kFields.usVersionNeeded = ReadU16(puc);
            kFields.usFlags = ReadU16(puc + 2);
            kFields.usMethod = ReadU16(puc + 4);
            kFields.usTime = ReadU16(puc + 6);
            kFields.usDate = ReadU16(puc + 8);
            kFields.uiCrc = ReadU32(puc + 10);
            kFields.uiCompressedSize = ReadU32(puc + 14);
            kFields.uiUncompressedSize = ReadU32(puc + 18);
            return kFields;
        }

        bool operator==(const SharedFields& kOther) const
        {
            return usVersionNeeded == kOther.usVersionNeeded && usFlags == kOther.usFlags &&
                   usMethod == kOther.usMethod && usTime == kOther.usTime && usDate == kOther.usDate &&
                   uiCrc == kOther.uiCrc && uiCompressedSize == kOther.uiCompressedSize &&
                   uiUncompressedSize == kOther.uiUncompressedSize;
        }
        bool IsEncrypted() const { return (usFlags & FLAG_ENCRYPTED) != 0; }
        bool HasKnownMethod() const { return usMethod < METHOD_LIMIT; }
    };

    // Central directory file header: 46 bytes, then name, extra field and comment.
    struct CentralRecord
    {
        static constexpr unsigned int SIZE = 46;
        static constexpr std::uint32_t SIGNATURE = 0x02014B50;

        std::uint32_t uiSignature;
        // 4: version made by (unused).
        SharedFields kShared; // at 6
        std::uint16_t usNameLength;
        std::uint16_t usExtraLength;
        std::uint16_t usCommentLength;
        // 34: disk number start, 36: internal attributes (unused).
        std::uint32_t uiExternalAttributes;
        std::uint32_t uiLocalHeaderOffset;
        const unsigned char* pucName; // at 46

        static CentralRecord Read(const unsigned char* puc)
        {
            CentralRecord kRecord;
            kRecord.uiSignature = ReadU32(puc);
            kRecord.kShared = SharedFields::Read(puc + 6);
            kRecord.usNameLength = ReadU16(puc + 28);
            kRecord.usExtraLength = ReadU16(puc + 30);
            kRecord.usCommentLength = ReadU16(puc + 32);
            kRecord.uiExternalAttributes = ReadU32(puc + 38);
            kRecord.uiLocalHeaderOffset = ReadU32(puc + 42);
            kRecord.pucName = puc + SIZE;
            return kRecord;
        }

        bool HasSignature() const { return uiSignature == SIGNATURE; }
        bool IsFolder() const { return (uiExternalAttributes & ATTRIBUTE_FOLDER) != 0; }
        // The record with its name, extra field and comment.
        std::uint64_t GetTotalSize() const
        {
            return std::uint64_t{SIZE} + usNameLength + usExtraLength + usCommentLength;
        }
    };

    // Local file header: 30 bytes, then name and extra field, then the entry's data.
    struct LocalHeader
    {
        static constexpr unsigned int SIZE = 30;
        static constexpr std::uint32_t SIGNATURE = 0x04034B50;

        std::uint32_t uiSignature;
        SharedFields kShared; // at 4
        std::uint16_t usNameLength;
        std::uint16_t usExtraLength;

        static LocalHeader Read(const unsigned char* puc)
        {
            LocalHeader kHeader;
            kHeader.uiSignature = ReadU32(puc);
            kHeader.kShared = SharedFields::Read(puc + 4);
            kHeader.usNameLength = ReadU16(puc + 26);
            kHeader.usExtraLength = ReadU16(puc + 28);
            return kHeader;
        }

        bool HasSignature() const { return uiSignature == SIGNATURE; }
        // Where the data begins, for a header at uiHeaderOffset.
        std::uint64_t GetDataOffset(std::uint64_t uiHeaderOffset) const
        {
            return uiHeaderOffset + SIZE + usNameLength + usExtraLength;
        }
    };

    // Central directory digital signature: 6 bytes, then the signature data.
    struct DigitalSignature
    {
        static constexpr unsigned int SIZE = 6;
        static constexpr std::uint32_t SIGNATURE = 0x05054B50;

        std::uint32_t uiSignature;
        std::uint16_t usDataSize;

        static DigitalSignature Read(const unsigned char* puc)
        {
            return DigitalSignature{ReadU32(puc), ReadU16(puc + 4)};
        }
        bool HasSignature() const { return uiSignature == SIGNATURE; }
        std::uint64_t GetTotalSize() const { return std::uint64_t{SIZE} + usDataSize; }
    };
};
} // namespace korvo

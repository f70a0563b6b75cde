#include "PackDirectoryParser.h"

#include "CentralRecordWalker.h"
#include "ZipFormat.h"

namespace korvo
{
namespace
{
using CentralRecord = ZipFormat::CentralRecord;
using DigitalSignature = ZipFormat::DigitalSignature;
using EndRecord = ZipFormat::EndRecord;
using LocalHeader = ZipFormat::LocalHeader;
using Source = PackDirectoryParser::Source;

// Local headers are prefetched this many records ahead of their check, so that their memory latency
// overlaps: they lie far apart, and nothing else would.
constexpr unsigned int PREFETCH_DISTANCE = 12;

// The archive comment may be at most 127 bytes: the record is looked for at tail offsets 128 down to 1
// (offset 0 is not examined), the first match winning.
const unsigned char* FindEndRecord(const unsigned char* pucTail)
{
    for (unsigned int uiPos = PackDirectoryParser::TAIL_SIZE - EndRecord::SIZE; uiPos >= 1; --uiPos)
    {
        if (EndRecord::IsAt(pucTail + uiPos))
            return pucTail + uiPos;
    }
    return nullptr;
}

// A central record's own checks; a folder entry needs none. Compressed size 0 holds only an empty
// stored entry.
bool IsValidCentralRecord(const CentralRecord& kRecord)
{
    if (kRecord.IsFolder())
        return true;
    const ZipFormat::SharedFields& kShared = kRecord.kShared;
    if (kShared.IsEncrypted() || !kShared.HasKnownMethod())
        return false;
    if (kShared.uiCompressedSize == 0 &&
        (kShared.uiUncompressedSize != 0 || kShared.usMethod != ZipFormat::METHOD_STORED))
        return false;
    return true;
}

bool LocalHeaderMatches(const LocalHeader& kLocal, const CentralRecord& kCentral)
{
    return kLocal.HasSignature() && !kLocal.kShared.IsEncrypted() && kLocal.kShared.HasKnownMethod() &&
           kLocal.kShared == kCentral.kShared;
}

// Upper bounds of the entries the walk can hand out and of their names' length: every well-formed
// non-folder record before the first malformed one. Their local headers are announced to the source.
void Survey(const unsigned char* pucDirectory, std::uint32_t uiDirectorySize, Source& kSource,
            std::uint32_t& uiCount, std::uint64_t& uiNameLength)
{
    uiCount = 0;
    uiNameLength = 0;
    CentralRecordWalker kWalker(pucDirectory, uiDirectorySize);
    CentralRecord kRecord;
    while (kWalker.Next(kRecord) == CentralRecordWalker::STEP_RECORD)
    {
        if (kRecord.IsFolder())
            continue;
        ++uiCount;
        uiNameLength += kRecord.usNameLength;
        kSource.PlanLocalHeader(kRecord.uiLocalHeaderOffset);
    }
    kSource.EndOfPlan();
}

// Some records ahead of the walk, asking the source to bring their local headers in.
class PrefetchWalker
{
public:
    PrefetchWalker(const unsigned char* pucDirectory, std::uint32_t uiDirectorySize, Source& kSource)
        : m_kWalker(pucDirectory, uiDirectorySize), m_kSource(kSource)
    {
        for (unsigned int ui = 0; ui < PREFETCH_DISTANCE; ++ui)
            Advance();
    }

    void Advance()
    {
        CentralRecord kRecord;
        if (m_kWalker.Next(kRecord) == CentralRecordWalker::STEP_RECORD)
            m_kSource.PrefetchLocalHeader(kRecord.uiLocalHeaderOffset);
    }

private:
    CentralRecordWalker m_kWalker;
    Source& m_kSource;
};

// After the last record: nothing, or exactly one digital-signature record.
PackDirectoryParser::eResult CheckDirectoryEnd(const unsigned char* pucDirectory, std::uint64_t uiPosition,
                                               std::uint32_t uiDirectorySize)
{
    if (uiPosition == uiDirectorySize)
        return PackDirectoryParser::RESULT_OK;
    if (uiDirectorySize - uiPosition < DigitalSignature::SIZE)
        return PackDirectoryParser::RESULT_INCONSISTENT_SIZES;
    const DigitalSignature kSignature = DigitalSignature::Read(pucDirectory + uiPosition);
    if (kSignature.HasSignature() && uiPosition + kSignature.GetTotalSize() == uiDirectorySize)
        return PackDirectoryParser::RESULT_OK;
    return PackDirectoryParser::RESULT_BAD_DIRECTORY;
}

PackDirectoryParser::eResult WalkDirectory(const unsigned char* pucDirectory, std::uint32_t uiDirectorySize,
                                           Source& kSource, PackDirectoryParser::Sink& kSink)
{
    std::uint32_t uiCount = 0;
    std::uint64_t uiNameLength = 0;
    Survey(pucDirectory, uiDirectorySize, kSource, uiCount, uiNameLength);
    if (!kSink.Reserve(uiCount, uiNameLength))
        return PackDirectoryParser::RESULT_OUT_OF_MEMORY;

    PrefetchWalker kAhead(pucDirectory, uiDirectorySize, kSource);
    CentralRecordWalker kWalker(pucDirectory, uiDirectorySize);
    CentralRecord kRecord;
    for (;;)
    {
        kAhead.Advance();
        const CentralRecordWalker::eStep eStep = kWalker.Next(kRecord);
        if (eStep == CentralRecordWalker::STEP_END)
            break;
        if (eStep == CentralRecordWalker::STEP_MALFORMED || !IsValidCentralRecord(kRecord))
            return PackDirectoryParser::RESULT_BAD_DIRECTORY;
        if (kRecord.IsFolder())
            continue;

        const unsigned char* pucLocal =
            kSource.Fetch(Source::RANGE_LOCAL_HEADER, kRecord.uiLocalHeaderOffset, LocalHeader::SIZE);
        if (!pucLocal)
            return PackDirectoryParser::RESULT_BAD_DIRECTORY;
        const LocalHeader kLocal = LocalHeader::Read(pucLocal);
        if (!LocalHeaderMatches(kLocal, kRecord))
            return PackDirectoryParser::RESULT_BAD_DIRECTORY;

        const PackDirectoryParser::Entry kEntry{kRecord.pucName,
                                                kRecord.usNameLength,
                                                kLocal.GetDataOffset(kRecord.uiLocalHeaderOffset),
                                                kRecord.kShared.uiCompressedSize,
                                                kRecord.kShared.uiUncompressedSize,
                                                kRecord.kShared.usMethod};
        if (!kSink.Add(kEntry))
            return PackDirectoryParser::RESULT_OUT_OF_MEMORY;
    }
    return CheckDirectoryEnd(pucDirectory, kWalker.GetPosition(), uiDirectorySize);
}

// An archive held in memory: a range outside it is not there.
class MemorySource final : public Source
{
public:
    MemorySource(const unsigned char* pucArchive, std::uint64_t uiSize)
        : m_pucArchive(pucArchive), m_uiSize(uiSize)
    {
    }

    const unsigned char* Fetch(eRange, std::uint64_t uiOffset, std::uint32_t uiSize) override
    {
        if (uiOffset > m_uiSize || uiSize > m_uiSize - uiOffset)
            return nullptr;
        return m_pucArchive + uiOffset;
    }

private:
    const unsigned char* m_pucArchive;
    std::uint64_t m_uiSize;
};
} // namespace

PackDirectoryParser::eResult PackDirectoryParser::Parse(Source& kSource, std::uint64_t uiFileSize,
                                                        Sink& kSink)
{
    if (uiFileSize < TAIL_SIZE)
        return RESULT_FILE_TOO_SMALL;
    const unsigned char* pucTail = kSource.Fetch(Source::RANGE_TAIL, uiFileSize - TAIL_SIZE, TAIL_SIZE);
    if (!pucTail)
        return RESULT_UNREADABLE;
    const unsigned char* pucEndRecord = FindEndRecord(pucTail);
    if (!pucEndRecord)
        return RESULT_NO_END_RECORD;
    const EndRecord kEnd = EndRecord::Read(pucEndRecord);
    if (kEnd.usDiskNumber != 0)
        return RESULT_OTHER_DISK;

    const unsigned char* pucDirectory =
        kSource.Fetch(Source::RANGE_DIRECTORY, kEnd.uiDirectoryOffset, kEnd.uiDirectorySize);
    if (!pucDirectory)
        return RESULT_UNREADABLE;
    return WalkDirectory(pucDirectory, kEnd.uiDirectorySize, kSource, kSink);
}

PackDirectoryParser::eResult PackDirectoryParser::Parse(const unsigned char* pucArchive, std::uint64_t uiSize,
                                                        Sink& kSink)
{
    MemorySource kSource(pucArchive, uiSize);
    return Parse(kSource, uiSize, kSink);
}

const char* PackDirectoryParser::GetMessage(eResult eResult)
{
    switch (eResult)
    {
    case RESULT_FILE_TOO_SMALL:
        return "File size is too small\n";
    case RESULT_NO_END_RECORD:
        return "Failed to find ZIP central directory\n";
    case RESULT_INCONSISTENT_SIZES:
        return "Inconsistent sizes\n";
    default:
        return nullptr;
    }
}

bool PackDirectoryParser::IsDirectoryFailure(eResult eResult)
{
    return eResult == RESULT_BAD_DIRECTORY || eResult == RESULT_INCONSISTENT_SIZES ||
           eResult == RESULT_OUT_OF_MEMORY;
}

// Defined here as well, so that the library exports it to callers that take its address.
const unsigned int PackDirectoryParser::TAIL_SIZE;
} // namespace korvo

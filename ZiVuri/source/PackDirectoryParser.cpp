#include "PackDirectoryParser.h"

#include "CentralRecordWalker.h"
#include "ZipFormat.h"
#include "platform/FileMapping.h"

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
// Local headers further apart than this start a new run to prefault, so the pages between stay untouched.
constexpr std::uint64_t HEADER_RUN_GAP = 64 * 1024;

// The archive comment may be at most 127 bytes: the record is looked for at tail offsets 128 down to 1
// (offset 0 is not examined), the first match winning.
const unsigned char* FindEndRecord(const unsigned char* pucTail)
{
    for (unsigned int uiPos = PackDirectoryParser::TAIL_SIZE - EndRecord::SIZE; uiPos >= 1; --uiPos)
    {
        if (EndRecord{pucTail + uiPos}.HasSignature())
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
    const ZipFormat::SharedFields kShared = kRecord.Shared();
    if (kShared.IsEncrypted() || !kShared.HasKnownMethod())
        return false;
    if (kShared.CompressedSize() == 0 &&
        (kShared.UncompressedSize() != 0 || kShared.Method() != ZipFormat::METHOD_STORED))
        return false;
    return true;
}

bool LocalHeaderMatches(const LocalHeader& kLocal, const CentralRecord& kCentral)
{
    return kLocal.HasSignature() && !kLocal.Shared().IsEncrypted() && kLocal.Shared().HasKnownMethod() &&
           kLocal.Shared() == kCentral.Shared();
}

// The archive's bytes as the walk sees them: local headers inside the source's view are read from it,
// the others fetched.
class ArchiveBytes
{
public:
    ArchiveBytes(Source& kSource, std::uint64_t uiFileSize)
        : m_kSource(kSource), m_pucView(kSource.GetView()), m_uiFileSize(uiFileSize)
    {
    }

    Source& GetSource() { return m_kSource; }
    bool IsInView(std::uint64_t uiOffset) const
    {
        return m_pucView && uiOffset + LocalHeader::SIZE <= m_uiFileSize;
    }

    const unsigned char* LocalHeaderAt(std::uint64_t uiOffset)
    {
        if (IsInView(uiOffset))
            return m_pucView + uiOffset;
        return m_kSource.Fetch(Source::RANGE_LOCAL_HEADER, uiOffset, LocalHeader::SIZE);
    }

    void Prefetch(std::uint64_t uiOffset) const
    {
        if (IsInView(uiOffset))
            platform::FilePrefetchView(m_pucView, uiOffset);
    }

private:
    Source& m_kSource;
    const unsigned char* m_pucView;
    std::uint64_t m_uiFileSize;
};

// Gathers the local headers of the view lying close together into runs, each prefaulted in one request,
// which costs far less than a page fault per header.
class HeaderRuns
{
public:
    explicit HeaderRuns(ArchiveBytes& kBytes) : m_kBytes(kBytes) {}
    ~HeaderRuns() { Flush(); }

    void Add(std::uint64_t uiOffset)
    {
        if (!m_kBytes.IsInView(uiOffset))
            return;
        const std::uint64_t uiEnd = uiOffset + LocalHeader::SIZE;
        if (m_uiEnd > m_uiStart && uiOffset >= m_uiStart && uiOffset <= m_uiEnd + HEADER_RUN_GAP)
        {
            m_uiEnd = uiEnd > m_uiEnd ? uiEnd : m_uiEnd;
            return;
        }
        Flush();
        m_uiStart = uiOffset;
        m_uiEnd = uiEnd;
    }

private:
    void Flush()
    {
        if (m_uiEnd > m_uiStart)
            m_kBytes.GetSource().Prefault(m_uiStart, m_uiEnd - m_uiStart);
        m_uiStart = m_uiEnd = 0;
    }

    ArchiveBytes& m_kBytes;
    std::uint64_t m_uiStart = 0;
    std::uint64_t m_uiEnd = 0;
};

// Upper bounds of the entries the walk can hand out and of their names' length: every well-formed
// non-folder record before the first malformed one. Their local headers are prefaulted.
void Survey(const unsigned char* pucDirectory, std::uint32_t uiDirectorySize, ArchiveBytes& kBytes,
            std::uint32_t& uiCount, std::uint64_t& uiNameLength)
{
    uiCount = 0;
    uiNameLength = 0;
    HeaderRuns kRuns(kBytes);
    CentralRecordWalker kWalker(pucDirectory, uiDirectorySize);
    CentralRecord kRecord{};
    while (kWalker.Next(kRecord) == CentralRecordWalker::STEP_RECORD)
    {
        if (kRecord.IsFolder())
            continue;
        ++uiCount;
        uiNameLength += kRecord.NameLength();
        kRuns.Add(kRecord.LocalHeaderOffset());
    }
}

// Some records ahead of the walk, bringing their local headers in.
class PrefetchWalker
{
public:
    PrefetchWalker(const unsigned char* pucDirectory, std::uint32_t uiDirectorySize,
                   const ArchiveBytes& kBytes)
        : m_kWalker(pucDirectory, uiDirectorySize), m_kBytes(kBytes)
    {
        for (unsigned int ui = 0; ui < PREFETCH_DISTANCE; ++ui)
            Advance();
    }

    void Advance()
    {
        CentralRecord kRecord{};
        if (m_kWalker.Next(kRecord) == CentralRecordWalker::STEP_RECORD)
            m_kBytes.Prefetch(kRecord.LocalHeaderOffset());
    }

private:
    CentralRecordWalker m_kWalker;
    const ArchiveBytes& m_kBytes;
};

// After the last record: nothing, or exactly one digital-signature record.
PackDirectoryParser::eResult CheckDirectoryEnd(const unsigned char* pucDirectory, std::uint64_t uiPosition,
                                               std::uint32_t uiDirectorySize)
{
    if (uiPosition == uiDirectorySize)
        return PackDirectoryParser::RESULT_OK;
    if (uiDirectorySize - uiPosition < DigitalSignature::SIZE)
        return PackDirectoryParser::RESULT_INCONSISTENT_SIZES;
    const DigitalSignature kSignature{pucDirectory + uiPosition};
    if (kSignature.HasSignature() && uiPosition + kSignature.TotalSize() == uiDirectorySize)
        return PackDirectoryParser::RESULT_OK;
    return PackDirectoryParser::RESULT_BAD_DIRECTORY;
}

PackDirectoryParser::eResult WalkDirectory(const unsigned char* pucDirectory, std::uint32_t uiDirectorySize,
                                           ArchiveBytes& kBytes, PackDirectoryParser::Sink& kSink)
{
    std::uint32_t uiCount = 0;
    std::uint64_t uiNameLength = 0;
    Survey(pucDirectory, uiDirectorySize, kBytes, uiCount, uiNameLength);
    if (!kSink.Reserve(uiCount, uiNameLength))
        return PackDirectoryParser::RESULT_OUT_OF_MEMORY;

    PrefetchWalker kAhead(pucDirectory, uiDirectorySize, kBytes);
    CentralRecordWalker kWalker(pucDirectory, uiDirectorySize);
    CentralRecord kRecord{};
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

        const std::uint32_t uiLocalOffset = kRecord.LocalHeaderOffset();
        const unsigned char* pucLocal = kBytes.LocalHeaderAt(uiLocalOffset);
        if (!pucLocal)
            return PackDirectoryParser::RESULT_BAD_DIRECTORY;
        const LocalHeader kLocal{pucLocal};
        if (!LocalHeaderMatches(kLocal, kRecord))
            return PackDirectoryParser::RESULT_BAD_DIRECTORY;

        const ZipFormat::SharedFields kShared = kRecord.Shared();
        const PackDirectoryParser::Entry kEntry{kRecord.Name(),
                                                kRecord.NameLength(),
                                                kLocal.DataOffset(uiLocalOffset),
                                                kShared.CompressedSize(),
                                                kShared.UncompressedSize(),
                                                kShared.Method(),
                                                kShared.Crc()};
        if (!kSink.Add(kEntry))
            return PackDirectoryParser::RESULT_OUT_OF_MEMORY;
    }
    return CheckDirectoryEnd(pucDirectory, kWalker.GetPosition(), uiDirectorySize);
}

// An archive held in memory: the whole of it is the view, and a range outside it is not there.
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

    const unsigned char* GetView() const override { return m_pucArchive; }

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
    const EndRecord kEnd{pucEndRecord};
    if (kEnd.DiskNumber() != 0)
        return RESULT_OTHER_DISK;

    const std::uint32_t uiDirectorySize = kEnd.DirectorySize();
    const unsigned char* pucDirectory =
        kSource.Fetch(Source::RANGE_DIRECTORY, kEnd.DirectoryOffset(), uiDirectorySize);
    if (!pucDirectory)
        return RESULT_UNREADABLE;
    ArchiveBytes kBytes(kSource, uiFileSize);
    return WalkDirectory(pucDirectory, uiDirectorySize, kBytes, kSink);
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

#include "KvPackFile.h"

#include "CriticalSectionLock.h"
#include "KvPackFileContent.h"
#include "Logger.h"
#include "MemoryStream.h"
#include "StreamingUncompressor.h"
#include "TStringBlock.h"
#include "platform/AsciiNames.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileMapping.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\KvPackFile";

constexpr unsigned int TAIL_SIZE = 150;
constexpr unsigned int END_RECORD_SIZE = 22;
constexpr unsigned int CENTRAL_RECORD_SIZE = 46;
constexpr unsigned int LOCAL_HEADER_SIZE = 30;
constexpr std::uint32_t END_SIGNATURE = 0x06054B50;
constexpr std::uint32_t CENTRAL_SIGNATURE = 0x02014B50;
constexpr std::uint32_t LOCAL_SIGNATURE = 0x04034B50;
constexpr std::uint32_t DIGITAL_SIGNATURE = 0x05054B50;
constexpr std::uint32_t FOLDER_ATTRIBUTE = 0x10;
constexpr unsigned int METHOD_LIMIT = 11;
constexpr unsigned int METHOD_STORED = 0;
constexpr unsigned int METHOD_DEFLATED = 8;
// Deflate cannot expand one input byte to more than 1032 output bytes (a 258-byte match per two bits).
constexpr std::uint64_t DEFLATE_MAX_RATIO = 1032;

std::uint16_t U16(const unsigned char* puc)
{
    return static_cast<std::uint16_t>(puc[0] | (puc[1] << 8));
}

std::uint32_t U32(const unsigned char* puc)
{
    return static_cast<std::uint32_t>(puc[0]) | (static_cast<std::uint32_t>(puc[1]) << 8) |
           (static_cast<std::uint32_t>(puc[2]) << 16) | (static_cast<std::uint32_t>(puc[3]) << 24);
}

// The fields a central record and its local header must agree on, as they lie in each.
bool LocalHeaderMatches(const unsigned char* pucCentral, const unsigned char* pucLocal)
{
    if (U32(pucLocal) != LOCAL_SIGNATURE)
        return false;
    const std::uint16_t usFlags = U16(pucLocal + 6);
    if ((usFlags & 1) != 0 || U16(pucLocal + 8) >= METHOD_LIMIT)
        return false;
    // version needed, flags, method, time, date: 2 bytes each; CRC, sizes: 4 bytes each.
    return std::memcmp(pucCentral + 6, pucLocal + 4, 22) == 0;
}

// A central record's own checks; a folder entry needs none.
bool CentralRecordIsValid(const unsigned char* pucRecord)
{
    if (U32(pucRecord) != CENTRAL_SIGNATURE)
        return false;
    if ((U32(pucRecord + 38) & FOLDER_ATTRIBUTE) != 0)
        return true;
    const unsigned int uiMethod = U16(pucRecord + 10);
    if ((U16(pucRecord + 8) & 1) != 0 || uiMethod >= METHOD_LIMIT)
        return false;
    if (U32(pucRecord + 20) == 0 && (U32(pucRecord + 24) != 0 || uiMethod != METHOD_STORED))
        return false;
    return true;
}

// Offset of the record after this one, when the record's variable fields fit into the directory.
bool NextRecordPosition(const unsigned char* pucRecord, std::uint64_t uiPosition,
                        std::uint64_t uiDirectorySize, std::uint64_t& uiNext)
{
    uiNext =
        uiPosition + CENTRAL_RECORD_SIZE + U16(pucRecord + 28) + U16(pucRecord + 30) + U16(pucRecord + 32);
    return uiNext <= uiDirectorySize;
}

struct FileRecordTally
{
    unsigned int uiCount = 0;
    std::uint64_t uiNameLength = 0;
};

// Upper bound of the entries the walk can append, and of their names' length: every well-formed
// non-folder record before the first malformed one. Each of their local header offsets is handed to
// kOnHeader.
template <class OnHeader>
FileRecordTally CountFileRecords(const unsigned char* pucDirectory, unsigned int uiDirectorySize,
                                 OnHeader&& kOnHeader)
{
    FileRecordTally kTally;
    std::uint64_t uiPosition = 0;
    std::uint64_t uiNext = 0;
    while (uiPosition + CENTRAL_RECORD_SIZE < uiDirectorySize)
    {
        const unsigned char* pucRecord = pucDirectory + uiPosition;
        if (U32(pucRecord) != CENTRAL_SIGNATURE ||
            !NextRecordPosition(pucRecord, uiPosition, uiDirectorySize, uiNext))
            break;
        if ((U32(pucRecord + 38) & FOLDER_ATTRIBUTE) == 0)
        {
            ++kTally.uiCount;
            kTally.uiNameLength += U16(pucRecord + 28);
            kOnHeader(U32(pucRecord + 42));
        }
        uiPosition = uiNext;
    }
    return kTally;
}

void CopyEntryName(const unsigned char* pucName, unsigned int uiLength, char* pcOut)
{
    for (unsigned int ui = 0; ui < uiLength; ++ui)
    {
        char c = static_cast<char>(pucName[ui]);
        if (c == '/')
            c = '\\';
        pcOut[ui] = platform::LowerAscii(c);
    }
    pcOut[uiLength] = '\0';
}
} // namespace

// Byte ranges of the archive for the directory walk: from a read-only mapping when the platform gives
// one, else read through the scanning handle. A range that does not lie inside the file is still read
// through the handle (at most one byte more than the file has), so it fails the way the read of a short
// file fails and is reported alike, without a buffer sized from the header's word.
class KvPackFile::DirectoryReader
{
public:
    class Buffer
    {
    public:
        ~Buffer() { std::free(m_puc); }
        unsigned char* Reserve(unsigned int uiSize)
        {
            if (uiSize > m_uiCapacity)
            {
                void* pv = std::realloc(m_puc, uiSize);
                if (!pv)
                    return nullptr;
                m_puc = static_cast<unsigned char*>(pv);
                m_uiCapacity = uiSize;
            }
            return m_puc ? m_puc : reinterpret_cast<unsigned char*>(this);
        }

    private:
        unsigned char* m_puc = nullptr;
        unsigned int m_uiCapacity = 0;
    };

    DirectoryReader(File* pkScanFile, unsigned int uiFileSize)
        : m_pkScanFile(pkScanFile), m_uiFileSize(uiFileSize)
    {
        m_pucView =
            static_cast<const unsigned char*>(platform::FileMapView(pkScanFile->GetHandle(), uiFileSize));
    }
    ~DirectoryReader()
    {
        if (m_pucView)
            platform::FileUnmapView(m_pucView, m_uiFileSize);
    }

    // Gathers local headers lying close together into runs and has each run mapped in one request, which
    // costs far less than a page fault per header. Call FlushHeaderRun after the last one.
    void PlanHeader(std::uint64_t uiOffset)
    {
        if (!m_pucView || uiOffset + LOCAL_HEADER_SIZE > m_uiFileSize)
            return;
        const std::uint64_t uiEnd = uiOffset + LOCAL_HEADER_SIZE;
        if (m_uiRunEnd > m_uiRunStart && uiOffset >= m_uiRunStart && uiOffset <= m_uiRunEnd + HEADER_RUN_GAP)
        {
            m_uiRunEnd = uiEnd > m_uiRunEnd ? uiEnd : m_uiRunEnd;
            return;
        }
        FlushHeaderRun();
        m_uiRunStart = uiOffset;
        m_uiRunEnd = uiEnd;
    }
    void FlushHeaderRun()
    {
        if (m_uiRunEnd > m_uiRunStart)
            platform::FilePrefaultView(m_pucView, m_uiRunStart, m_uiRunEnd - m_uiRunStart);
        m_uiRunStart = m_uiRunEnd = 0;
    }
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    // Null after a failed read (reported by File) or a failed allocation (reported with uiOomLine).
    // Asks the processor to bring a mapped header in ahead of its check; the headers lie far apart, so
    // nothing else would overlap their memory latency.
    void Prefetch(std::uint64_t uiOffset) const
    {
        if (m_pucView && uiOffset + LOCAL_HEADER_SIZE <= m_uiFileSize)
            __builtin_prefetch(m_pucView + uiOffset);
    }

    const unsigned char* Fetch(std::uint64_t uiOffset, unsigned int uiSize, Buffer& kBuffer,
                               unsigned int uiOomLine)
    {
        const bool bInside = uiOffset + uiSize <= m_uiFileSize;
        if (bInside && m_pucView)
            return m_pucView + uiOffset;
        unsigned int uiReadSize = uiSize;
        if (!bInside)
        {
            const std::uint64_t uiAvailable = uiOffset < m_uiFileSize ? m_uiFileSize - uiOffset : 0;
            uiReadSize = static_cast<unsigned int>(uiAvailable + 1);
        }
        unsigned char* puc = kBuffer.Reserve(uiReadSize);
        if (!puc)
        {
            if (uiOomLine)
                Logger::OutOfMemory(SOURCE_NAME, uiOomLine);
            return nullptr;
        }
        if (uiReadSize == 0)
            return puc;
        if (m_pkScanFile->SeekAndRead(static_cast<int>(static_cast<std::uint32_t>(uiOffset)), SEEK_FROM_BEGIN,
                                      uiReadSize, puc) != RV_OK)
            return nullptr;
        return bInside ? puc : nullptr;
    }

private:
    // Headers further apart than this start a new run, so the pages between them stay unmapped.
    static constexpr std::uint64_t HEADER_RUN_GAP = 64 * 1024;

    File* m_pkScanFile;
    std::uint64_t m_uiFileSize;
    const unsigned char* m_pucView = nullptr;
    std::uint64_t m_uiRunStart = 0;
    std::uint64_t m_uiRunEnd = 0;
};

namespace
{
constexpr unsigned int PREFETCH_DISTANCE = 12;
}

// Walks the directory some records ahead of the checks, prefetching the local headers they will read.
class KvPackFile::RecordCursor
{
public:
    RecordCursor(const unsigned char* pucDirectory, unsigned int uiDirectorySize)
        : m_pucDirectory(pucDirectory), m_uiDirectorySize(uiDirectorySize)
    {
    }

    void Advance(const DirectoryReader& kReader)
    {
        std::uint64_t uiNext = 0;
        if (m_uiPosition + CENTRAL_RECORD_SIZE >= m_uiDirectorySize)
            return;
        const unsigned char* pucRecord = m_pucDirectory + m_uiPosition;
        if (U32(pucRecord) != CENTRAL_SIGNATURE ||
            !NextRecordPosition(pucRecord, m_uiPosition, m_uiDirectorySize, uiNext))
        {
            m_uiPosition = m_uiDirectorySize;
            return;
        }
        kReader.Prefetch(U32(pucRecord + 42));
        m_uiPosition = uiNext;
    }

private:
    const unsigned char* m_pucDirectory;
    std::uint64_t m_uiDirectorySize;
    std::uint64_t m_uiPosition = 0;
};

KvPackFile::KvPackFile(const char* pcName)
    : m_CreateTime{}, m_LastAccessTime{}, m_LastWriteTime{}, m_Contents(0, 1)
{
    m_Filename = pcName;
}

KvPackFile::~KvPackFile()
{
    CriticalSectionLock kLock(m_ContentLock);
    ClearContents();
    File::Close();
}

NiPointer<KvPackFile> KvPackFile::OpenFile(const char* pcName, eAccess eAccessMode, eOpenMode eMode)
{
    if (!pcName || !*pcName)
    {
        Logger::LogError(0, 0, "KvPackFile::OpenFile(): Invalid Filename: %s\n", pcName ? pcName : "(null)");
        return nullptr;
    }
    NiPointer<KvPackFile> spPackFile = new (std::nothrow) KvPackFile(pcName);
    if (!spPackFile)
    {
        Logger::OutOfMemory(SOURCE_NAME, 243);
        return nullptr;
    }
    if (spPackFile->Open(pcName, eAccessMode, eMode, OF_SEQUENTIAL | OF_ASYNCHRONOUS) != RV_OK)
        return nullptr;
    return spPackFile;
}

File::eReturnValues KvPackFile::Open(const char* pcName, eAccess eAccessMode, eOpenMode eMode,
                                     unsigned int uiFlags)
{
    CriticalSectionLock kLock(m_ContentLock);
    eReturnValues eResult = File::Open(pcName, eAccessMode, eMode, uiFlags);
    if (eResult != RV_OK)
        return eResult;
    std::uint32_t uiAttributes = 0;
    if (!ReadContents() || File::GetFileInformation(pcName, uiAttributes, m_CreateTime, m_LastAccessTime,
                                                    m_LastWriteTime) != RV_OK)
        return RV_UNKNOWN_ERROR;
    return RV_OK;
}

void KvPackFile::Close()
{
    CriticalSectionLock kLock(m_ContentLock);
    ClearContents();
    File::Close();
}

bool KvPackFile::WriteToFile(const char*)
{
    return false;
}

void KvPackFile::ClearContents()
{
    delete[] m_pContentStore;
    m_pContentStore = nullptr;
    m_uiContentStoreSize = 0;
    m_uiContentStoreUsed = 0;
    m_Contents.SetSize(0);
}

KvPackFile::Content* KvPackFile::NewContent()
{
    if (m_uiContentStoreUsed >= m_uiContentStoreSize)
        return nullptr;
    return &m_pContentStore[m_uiContentStoreUsed++];
}

bool KvPackFile::ReadContents()
{
    if (!HasFileHandle())
        return false;
    unsigned int uiFileSize = 0;
    if (GetSize(uiFileSize) != RV_OK)
        return false;
    if (uiFileSize < TAIL_SIZE)
    {
        Logger::LogError(0, 0, "File size is too small\n");
        return false;
    }
    m_uiFileSize = uiFileSize;

    NiPointer<File> spScanFile =
        File::OpenFile(m_Filename, ACCESS_READ, OM_OPEN_EXISTING, OF_RANDOM_ACCESS, nullptr);
    if (!spScanFile)
    {
        Logger::LogError(0, 0, "Failed to create new file for scanning\n");
        return false;
    }
    DirectoryReader kReader(spScanFile, uiFileSize);
    DirectoryReader::Buffer kTailBuffer;
    const unsigned char* pucTail = kReader.Fetch(uiFileSize - TAIL_SIZE, TAIL_SIZE, kTailBuffer, 0);
    if (!pucTail)
        return false;

    // The comment may be at most 127 bytes: the record is looked for at tail offsets 128 down to 1.
    const unsigned char* pucEnd = nullptr;
    for (unsigned int uiPos = TAIL_SIZE - END_RECORD_SIZE; uiPos >= 1 && !pucEnd; --uiPos)
    {
        if (U32(pucTail + uiPos) == END_SIGNATURE)
            pucEnd = pucTail + uiPos;
    }
    if (!pucEnd)
    {
        Logger::LogError(0, 0, "Failed to find ZIP central directory\n");
        return false;
    }
    if (U16(pucEnd + 4) != 0)
        return false;

    const unsigned int uiDirectorySize = U32(pucEnd + 12);
    const unsigned int uiDirectoryOffset = U32(pucEnd + 16);
    DirectoryReader::Buffer kDirectoryBuffer;
    const unsigned char* pucDirectory =
        kReader.Fetch(uiDirectoryOffset, uiDirectorySize, kDirectoryBuffer, 368);
    if (!pucDirectory)
        return false;

    if (!WalkDirectory(kReader, pucDirectory, uiDirectorySize))
    {
        Logger::LogError(0, 0, "PackFile %s cannot be read\n", static_cast<const char*>(m_Filename));
        return false;
    }
    return true;
}

bool KvPackFile::WalkDirectory(DirectoryReader& kReader, const unsigned char* pucDirectory,
                               unsigned int uiDirectorySize)
{
    const FileRecordTally kTally = CountFileRecords(
        pucDirectory, uiDirectorySize, [&kReader](std::uint64_t uiOffset) { kReader.PlanHeader(uiOffset); });
    kReader.FlushHeaderRun();
    const unsigned int uiCapacity = kTally.uiCount;
    // The names share one block; should it be refused, each name is made on its own.
    TStringBlock<char> kNames;
    if (uiCapacity > 0)
    {
        ClearContents();
        m_pContentStore = new (std::nothrow) Content[uiCapacity];
        if (!m_pContentStore || !m_Contents.SetSize(uiCapacity))
        {
            Logger::OutOfMemory(SOURCE_NAME, 438);
            return false;
        }
        m_uiContentStoreSize = uiCapacity;
        kNames.Reserve(uiCapacity, static_cast<std::size_t>(kTally.uiNameLength));
    }

    DirectoryReader::Buffer kLocalBuffer;
    DirectoryReader::Buffer kNameBuffer;
    char* pcName = reinterpret_cast<char*>(kNameBuffer.Reserve(0x10000));
    if (!pcName)
    {
        Logger::OutOfMemory(SOURCE_NAME, 438);
        return false;
    }
    RecordCursor kAhead(pucDirectory, uiDirectorySize);
    for (unsigned int ui = 0; ui < PREFETCH_DISTANCE; ++ui)
        kAhead.Advance(kReader);
    std::uint64_t uiPosition = 0;
    std::uint64_t uiNext = 0;
    while (uiPosition + CENTRAL_RECORD_SIZE < uiDirectorySize)
    {
        kAhead.Advance(kReader);
        const unsigned char* pucRecord = pucDirectory + uiPosition;
        if (!CentralRecordIsValid(pucRecord) ||
            !NextRecordPosition(pucRecord, uiPosition, uiDirectorySize, uiNext))
            return false;
        if ((U32(pucRecord + 38) & FOLDER_ATTRIBUTE) != 0)
        {
            uiPosition = uiNext;
            continue;
        }

        const std::uint32_t uiLocalOffset = U32(pucRecord + 42);
        const unsigned char* pucLocal = kReader.Fetch(uiLocalOffset, LOCAL_HEADER_SIZE, kLocalBuffer, 0);
        if (!pucLocal || !LocalHeaderMatches(pucRecord, pucLocal))
            return false;

        Content* pkContent = NewContent();
        if (!pkContent)
        {
            Logger::OutOfMemory(SOURCE_NAME, 438);
            return false;
        }
        const unsigned int uiNameLength = U16(pucRecord + 28);
        CopyEntryName(pucRecord + CENTRAL_RECORD_SIZE, uiNameLength, pcName);
        const std::uint64_t uiDataOffset =
            std::uint64_t{uiLocalOffset} + LOCAL_HEADER_SIZE + U16(pucLocal + 26) + U16(pucLocal + 28);
        pkContent->m_pPackFile = this;
        if (!kNames.Make(pcName, uiNameLength, pkContent->m_Name))
        {
            Logger::OutOfMemory(SOURCE_NAME, 438);
            return false;
        }
        // An offset beyond 32 bits lies outside any archive; extraction refuses it.
        pkContent->m_uiDataOffset =
            uiDataOffset > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(uiDataOffset);
        pkContent->m_uiCompressedSize = U32(pucRecord + 20);
        pkContent->m_uiUncompressedSize = U32(pucRecord + 24);
        pkContent->m_uiMethod = U16(pucRecord + 10);
        if (m_Contents.Add(pkContent) == ~0u)
        {
            Logger::OutOfMemory(SOURCE_NAME, 438);
            return false;
        }
        uiPosition = uiNext;
    }

    if (uiPosition == uiDirectorySize)
        return true;
    const std::uint64_t uiRemaining = uiDirectorySize - uiPosition;
    if (uiRemaining < 6)
    {
        Logger::LogError(0, 0, "Inconsistent sizes\n");
        return false;
    }
    const unsigned char* pucSignature = pucDirectory + uiPosition;
    return U32(pucSignature) == DIGITAL_SIGNATURE &&
           uiPosition + 6 + U16(pucSignature + 4) == uiDirectorySize;
}

bool KvPackFile::IsExtractable(const Content& kContent) const
{
    // The buffer is one byte longer than the entry, so the largest size cannot be held.
    if (kContent.m_uiUncompressedSize == 0xFFFFFFFFu)
        return false;
    if (std::uint64_t{kContent.m_uiDataOffset} + kContent.m_uiCompressedSize > m_uiFileSize)
        return false;
    if (kContent.m_uiMethod == METHOD_STORED)
        return kContent.m_uiCompressedSize == kContent.m_uiUncompressedSize;
    return kContent.m_uiUncompressedSize <= kContent.m_uiCompressedSize * DEFLATE_MAX_RATIO;
}

KvPackFileContent* KvPackFile::GetContent(const Content* pkContent)
{
    if (!pkContent || !HasFileHandle())
        return nullptr;
    if (pkContent->m_uiMethod != METHOD_STORED && pkContent->m_uiMethod != METHOD_DEFLATED)
        return nullptr;

    const char* pcEntryName = pkContent->m_Name;
    const char* pcArchiveName = m_Filename;
    if (!IsExtractable(*pkContent))
    {
        Logger::LogError(0, 0, "Failed to uncompress %s from %s\n", pcEntryName, pcArchiveName);
        return nullptr;
    }

    const unsigned int uiSize = pkContent->m_uiUncompressedSize;
    NiPointer<MemoryStream> spStream = new (std::nothrow) MemoryStream(uiSize + 1);
    if (!spStream || !spStream->GetBuffer())
    {
        Logger::OutOfMemory(SOURCE_NAME, 537);
        return nullptr;
    }
    spStream->GetBuffer()[uiSize] = '\0';

    const bool bDone =
        pkContent->m_uiMethod == METHOD_STORED
            ? Uncompress_Store(pkContent->m_uiDataOffset, pkContent->m_uiCompressedSize, spStream)
            : Uncompress_Deflate_Stream(pkContent->m_uiDataOffset, pkContent->m_uiCompressedSize, spStream);
    if (!bDone)
    {
        Logger::LogError(0, 0, "Failed to uncompress %s from %s\n", pcEntryName, pcArchiveName);
        return nullptr;
    }
    KvPackFileContent* pkResult = new (std::nothrow) KvPackFileContent(this, spStream);
    if (!pkResult)
        Logger::OutOfMemory(SOURCE_NAME, 537);
    return pkResult;
}

bool KvPackFile::Uncompress_Store(unsigned int uiOffset, unsigned int uiSize, MemoryStream* pkStream)
{
    if (uiSize == 0)
        return true;
    platform::Overlapped kOverlapped{};
    kOverlapped.uiOffset = uiOffset;
    std::uint32_t uiRead = 0;
    if (!platform::FileReadOverlapped(GetHandle(), pkStream->GetBuffer(), uiSize, kOverlapped))
    {
        if (platform::GetLastError() != platform::ERROR_IO_PENDING)
            return false;
    }
    if (!platform::FileGetOverlappedResult(GetHandle(), kOverlapped, &uiRead, true))
        return false;
    // A short read would leave bytes of the buffer unwritten.
    return uiRead == uiSize;
}

bool KvPackFile::Uncompress_Deflate_Stream(unsigned int uiOffset, unsigned int uiCompressedSize,
                                           MemoryStream* pkStream)
{
    NiPointer<StreamingUncompressor> spUncompressor =
        StreamingUncompressor::GetUncompressor(uiCompressedSize);
    if (!spUncompressor)
        return false;
    if (!spUncompressor->Uncompress(GetHandle(), uiOffset, uiCompressedSize, pkStream))
        return false;
    // More output than the entry declares would have overwritten the terminating zero.
    if (spUncompressor->GetWritten() >= pkStream->GetSize())
    {
        pkStream->GetBuffer()[pkStream->GetSize() - 1] = '\0';
        return false;
    }
    return true;
}
} // namespace korvo

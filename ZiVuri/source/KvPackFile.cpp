#include "KvPackFile.h"

#include "CriticalSectionLock.h"
#include "KvPackFileContent.h"
#include "Logger.h"
#include "MemoryStream.h"
#include "PackDirectoryParser.h"
#include "StreamingUncompressor.h"
#include "TStringBlock.h"
#include "ZipFormat.h"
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
constexpr unsigned int LINE_OPEN_OUT_OF_MEMORY = 243;
constexpr unsigned int LINE_DIRECTORY_OUT_OF_MEMORY = 368;
constexpr unsigned int LINE_CONTENTS_OUT_OF_MEMORY = 438;
constexpr unsigned int LINE_EXTRACT_OUT_OF_MEMORY = 537;

// Deflate cannot expand one input byte to more than 1032 output bytes (a 258-byte match per two bits).
constexpr std::uint64_t DEFLATE_MAX_RATIO = 1032;
// A name's length is a 16-bit field.
constexpr std::size_t NAME_BUFFER_SIZE = 0x10000;

// Heap memory that grows to the largest size asked for; a request of 0 bytes still yields a pointer.
class ScratchBuffer
{
public:
    ScratchBuffer() = default;
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    ~ScratchBuffer() { std::free(m_puc); }

    unsigned char* Reserve(std::size_t uiSize)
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
    std::size_t m_uiCapacity = 0;
};

// The archive's bytes for the directory parser, through a second, synchronous handle opened on the
// first request: from a read-only mapping when the platform gives one, else read. A range that does not
// lie inside the file is still read through the handle (at most one byte more than the file has), so it
// fails the way the read of a short file fails and is reported alike, without a buffer sized from the
// header's word.
class ArchiveSource final : public PackDirectoryParser::Source
{
public:
    ArchiveSource(const char* pcFilename, std::uint32_t uiFileSize)
        : m_pcFilename(pcFilename), m_uiFileSize(uiFileSize)
    {
    }
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;
    ~ArchiveSource()
    {
        if (m_pucView)
            platform::FileUnmapView(m_pucView, m_uiFileSize);
    }

    // Null after a failed open or read (both reported by File) or a failed allocation.
    const unsigned char* Fetch(eRange eKind, std::uint64_t uiOffset, std::uint32_t uiSize) override
    {
        if (!OpenScanFile())
            return nullptr;
        const bool bInside = uiOffset + uiSize <= m_uiFileSize;
        if (bInside && m_pucView)
            return m_pucView + uiOffset;
        std::uint32_t uiReadSize = uiSize;
        if (!bInside)
        {
            const std::uint64_t uiAvailable = uiOffset < m_uiFileSize ? m_uiFileSize - uiOffset : 0;
            uiReadSize = static_cast<std::uint32_t>(uiAvailable + 1);
        }
        unsigned char* puc = m_akBuffers[eKind].Reserve(uiReadSize);
        if (!puc)
        {
            if (eKind == RANGE_DIRECTORY)
                Logger::OutOfMemory(SOURCE_NAME, LINE_DIRECTORY_OUT_OF_MEMORY);
            return nullptr;
        }
        if (uiReadSize == 0)
            return puc;
        if (m_spScanFile->SeekAndRead(static_cast<int>(static_cast<std::uint32_t>(uiOffset)),
                                      File::SEEK_FROM_BEGIN, uiReadSize, puc) != File::RV_OK)
            return nullptr;
        return bInside ? puc : nullptr;
    }

    const unsigned char* GetView() const override { return m_pucView; }

    void Prefault(std::uint64_t uiOffset, std::uint64_t uiSize) override
    {
        platform::FilePrefaultView(m_pucView, uiOffset, uiSize);
    }

private:
    bool OpenScanFile()
    {
        if (m_spScanFile)
            return true;
        if (m_bOpenFailed)
            return false;
        m_spScanFile = File::OpenFile(m_pcFilename, File::ACCESS_READ, File::OM_OPEN_EXISTING,
                                      File::OF_RANDOM_ACCESS, nullptr);
        if (!m_spScanFile)
        {
            Logger::LogError(0, 0, "Failed to create new file for scanning\n");
            m_bOpenFailed = true;
            return false;
        }
        m_pucView =
            static_cast<const unsigned char*>(platform::FileMapView(m_spScanFile->GetHandle(), m_uiFileSize));
        return true;
    }

    const char* m_pcFilename;
    std::uint64_t m_uiFileSize;
    NiPointer<File> m_spScanFile;
    bool m_bOpenFailed = false;
    const unsigned char* m_pucView = nullptr;
    ScratchBuffer m_akBuffers[RANGE_LOCAL_HEADER + 1];
};

// An entry's lookup name: '/' turned into '\\', lower case. Selects rather than branches, so that the
// compiler can work on many characters at once.
void CopyEntryName(const unsigned char* pucName, unsigned int uiLength, char* pcOut)
{
    for (unsigned int ui = 0; ui < uiLength; ++ui)
    {
        const unsigned char uc = platform::LowerAscii(pucName[ui]);
        pcOut[ui] = static_cast<char>(uc == '/' ? '\\' : uc);
    }
    pcOut[uiLength] = '\0';
}

// The messages of a directory that could not be parsed; the source has reported its own failures.
void ReportParseFailure(PackDirectoryParser::eResult eResult, const char* pcFilename)
{
    if (eResult == PackDirectoryParser::RESULT_OUT_OF_MEMORY)
        Logger::OutOfMemory(SOURCE_NAME, LINE_CONTENTS_OUT_OF_MEMORY);
    if (const char* pcMessage = PackDirectoryParser::GetMessage(eResult))
        Logger::LogError(0, 0, "%s", pcMessage);
    if (PackDirectoryParser::IsDirectoryFailure(eResult))
        Logger::LogError(0, 0, "PackFile %s cannot be read\n", pcFilename);
}
} // namespace

// Makes the archive's Content records from the parsed entries: the records share one block sized from
// the parser's upper bound, and their names one string block.
class KvPackFile::ContentSink final : public PackDirectoryParser::Sink
{
public:
    explicit ContentSink(KvPackFile& kPackFile) : m_kPackFile(kPackFile) {}

    bool Reserve(std::uint32_t uiCount, std::uint64_t uiNameLength) override
    {
        if (uiCount == 0)
            return true;
        m_kPackFile.ClearContents();
        m_kPackFile.m_pContentStore = new (std::nothrow) Content[uiCount];
        if (!m_kPackFile.m_pContentStore || !m_kPackFile.m_Contents.SetSize(uiCount))
            return false;
        m_kPackFile.m_uiContentStoreSize = uiCount;
        // Should the shared block be refused, each name is made on its own.
        m_kNames.Reserve(uiCount, static_cast<std::size_t>(uiNameLength));
        m_pcName = reinterpret_cast<char*>(m_kNameBuffer.Reserve(NAME_BUFFER_SIZE));
        return m_pcName != nullptr;
    }

    bool Add(const PackDirectoryParser::Entry& kEntry) override
    {
        Content* pkContent = m_kPackFile.NewContent();
        if (!pkContent || !m_pcName)
            return false;
        CopyEntryName(kEntry.pucName, kEntry.usNameLength, m_pcName);
        pkContent->m_pPackFile = &m_kPackFile;
        if (!m_kNames.Make(m_pcName, kEntry.usNameLength, pkContent->m_Name))
            return false;
        // An offset beyond 32 bits lies outside any archive; extraction refuses it.
        pkContent->m_uiDataOffset =
            kEntry.uiDataOffset > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(kEntry.uiDataOffset);
        pkContent->m_uiCompressedSize = kEntry.uiCompressedSize;
        pkContent->m_uiUncompressedSize = kEntry.uiUncompressedSize;
        pkContent->m_uiMethod = kEntry.usMethod;
        pkContent->m_uiCrc = kEntry.uiCrc;
        return m_kPackFile.m_Contents.Add(pkContent) != ~0u;
    }

private:
    KvPackFile& m_kPackFile;
    TStringBlock<char> m_kNames;
    ScratchBuffer m_kNameBuffer;
    char* m_pcName = nullptr;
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
        Logger::OutOfMemory(SOURCE_NAME, LINE_OPEN_OUT_OF_MEMORY);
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
    m_uiFileSize = uiFileSize;

    ArchiveSource kSource(m_Filename, uiFileSize);
    ContentSink kSink(*this);
    const PackDirectoryParser::eResult eResult = PackDirectoryParser::Parse(kSource, uiFileSize, kSink);
    if (eResult == PackDirectoryParser::RESULT_OK)
        return true;
    ReportParseFailure(eResult, m_Filename);
    return false;
}

bool KvPackFile::IsExtractable(const Content& kContent) const
{
    // The buffer is one byte longer than the entry, so the largest size cannot be held.
    if (kContent.m_uiUncompressedSize == 0xFFFFFFFFu)
        return false;
    if (std::uint64_t{kContent.m_uiDataOffset} + kContent.m_uiCompressedSize > m_uiFileSize)
        return false;
    if (kContent.m_uiMethod == ZipFormat::METHOD_STORED)
        return kContent.m_uiCompressedSize == kContent.m_uiUncompressedSize;
    return kContent.m_uiUncompressedSize <= kContent.m_uiCompressedSize * DEFLATE_MAX_RATIO;
}

KvPackFileContent* KvPackFile::GetContent(const Content* pkContent)
{
    if (!pkContent || !HasFileHandle())
        return nullptr;
    if (pkContent->m_uiMethod != ZipFormat::METHOD_STORED &&
        pkContent->m_uiMethod != ZipFormat::METHOD_DEFLATED)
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
        Logger::OutOfMemory(SOURCE_NAME, LINE_EXTRACT_OUT_OF_MEMORY);
        return nullptr;
    }
    spStream->GetBuffer()[uiSize] = '\0';

    const bool bDone =
        pkContent->m_uiMethod == ZipFormat::METHOD_STORED
            ? Uncompress_Store(pkContent->m_uiDataOffset, pkContent->m_uiCompressedSize, spStream)
            : Uncompress_Deflate_Stream(pkContent->m_uiDataOffset, pkContent->m_uiCompressedSize,
                                        pkContent->m_uiCrc, spStream);
    if (!bDone)
    {
        Logger::LogError(0, 0, "Failed to uncompress %s from %s\n", pcEntryName, pcArchiveName);
        return nullptr;
    }
    KvPackFileContent* pkResult = new (std::nothrow) KvPackFileContent(this, spStream);
    if (!pkResult)
        Logger::OutOfMemory(SOURCE_NAME, LINE_EXTRACT_OUT_OF_MEMORY);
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
        if (platform::ErrorGetLast() != platform::ERR_IO_PENDING)
            return false;
    }
    if (!platform::FileGetOverlappedResult(GetHandle(), kOverlapped, &uiRead, true))
        return false;
    // A short read would leave bytes of the buffer unwritten.
    return uiRead == uiSize;
}

bool KvPackFile::Uncompress_Deflate_Stream(unsigned int uiOffset, unsigned int uiCompressedSize,
                                           std::uint32_t uiCrc, MemoryStream* pkStream)
{
    NiPointer<StreamingUncompressor> spUncompressor =
        StreamingUncompressor::GetUncompressor(uiCompressedSize);
    if (!spUncompressor)
        return false;
    if (!spUncompressor->Uncompress(GetHandle(), uiOffset, uiCompressedSize, pkStream, uiCrc))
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

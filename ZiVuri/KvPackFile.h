#pragma once

#include "ZiVuriExport.h"

#include "CriticalSection.h"
#include "File.h"

#include "TString.h"

#include <NiPointer.h>
#include <NiTArray.h>
#include <cstdint>

namespace korvo
{
class KvPackFileContent;
class MemoryStream;

// One pack archive (".kvf", a ZIP file with stored or deflated entries). Open reads the central
// directory once, checking every local header against it; GetContent extracts one entry into memory
// with positioned reads on the shared handle, so any number of threads may extract at once.
class ZIVURI_API KvPackFile : public File
{
public:
    // One entry of the directory; owned by its archive and valid until the archive is closed.
    class Content
    {
    public:
        KvPackFile* m_pPackFile = nullptr;
        // Lower case with backslashes on every platform: "Data/Maps/A.NIF" is listed as "data\maps\a.nif".
        // The pack file manager replaces it with the full name it registers the entry under.
        TString<char> m_Name;
        unsigned int m_uiDataOffset = 0;
        unsigned int m_uiCompressedSize = 0;
        unsigned int m_uiUncompressedSize = 0;
        unsigned int m_uiMethod = 0;
        // CRC-32 of the inflated bytes, as the central directory records it.
        std::uint32_t m_uiCrc = 0;
    };

    // Null, with the reason logged, when the archive cannot be read; files under 150 bytes are refused.
    static NiPointer<KvPackFile> OpenFile(const char* pcName, eAccess eAccessMode, eOpenMode eMode);

    const TString<char>& GetFilename() const { return m_Filename; }
    const NiTArray<Content*>& GetContents() const { return m_Contents; }
    const FILETIME& GetCreateTime() const { return m_CreateTime; }
    const FILETIME& GetLastAccessTime() const { return m_LastAccessTime; }
    const FILETIME& GetLastWriteTime() const { return m_LastWriteTime; }

    // Extracts one entry into a new object that the caller deletes. Its buffer holds the entry and one
    // extra zero byte, counted in its size. Null when the archive is closed or the entry cannot be
    // extracted.
    KvPackFileContent* GetContent(const Content* pkContent);

protected:
    explicit KvPackFile(const char* pcName);
    ~KvPackFile() override;

    eReturnValues Open(const char* pcName, eAccess eAccessMode, eOpenMode eMode,
                       unsigned int uiFlags) override;
    void Close() override;

    bool WriteToFile(const char* pcName);
    bool ReadContents();
    void ClearContents();

    TString<char> m_Filename;
    FILETIME m_CreateTime;
    FILETIME m_LastAccessTime;
    FILETIME m_LastWriteTime;
    NiTArray<Content*> m_Contents;
    CriticalSection m_ContentLock;

private:
    class ContentSink;

    bool Uncompress_Store(unsigned int uiOffset, unsigned int uiSize, MemoryStream* pkStream);
    bool Uncompress_Deflate_Stream(unsigned int uiOffset, unsigned int uiCompressedSize, std::uint32_t uiCrc,
                                   MemoryStream* pkStream);
    bool IsExtractable(const Content& kContent) const;
    Content* NewContent();

    // The records live in one block sized from a first pass over the directory.
    Content* m_pContentStore = nullptr;
    unsigned int m_uiContentStoreSize = 0;
    unsigned int m_uiContentStoreUsed = 0;
    unsigned int m_uiFileSize = 0;
};
} // namespace korvo

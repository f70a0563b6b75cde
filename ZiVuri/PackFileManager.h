#pragma once

#include "ZiVuriExport.h"

#include "KvPackFile.h"
#include "MemoryStream.h"

#include <NiFile.h>
#include <NiPointer.h>
#include <NiTArray.h>
#include <NiTStringPointerMap.h>

#include <cstdint>

namespace korvo
{
class FileFinder;
class KvPackFileContent;
class PackContentIndex;

// Makes the entries of every registered pack archive look like files at the place where the archive lies.
// Installed into the engine's file layer, it serves every read of a registered name from its archive and
// everything else from disk. Loose files on disk that are at least as new as an archive override its
// entries. Archives are added and closed by one thread while no lookups run; lookups and extractions may
// then come from any thread.
class ZIVURI_API PackFileManager
{
public:
    static constexpr unsigned int DATABASE_BUCKETS = 2011;

    static bool Startup();
    static void Shutdown();
    static void ClosePackFiles();

    static void ScanPackFiles(const char* pcFolder);
    static bool AddPackFile(const char* pcPath);
    static KvPackFile* GetPackFile(const char* pcPath);

    static KvPackFile::Content* GetContent(const char* pcName);
    static KvPackFile::Content* GetContentByFilenameOnly(const char* pcName);
    static KvPackFileContent* GetFile(const char* pcName);
    static NiPointer<MemoryStream> LoadFileToMemory(const char* pcName);
    static bool GetFileSize(const char* pcName, std::uint64_t& uiSize);

    // The registered names in the database's walking order (bucket by bucket, each chain from its head).
    static const NiTStringPointerMap<KvPackFile::Content*>& GetContentDatabase()
    {
        return ms_ContentDatabase;
    }

private:
    static bool ScanPackFileCallback(const char* pcName, FileFinder* pkFinder, void* pvUserData);
    static NiFile* FileCreateFunc(const char* pcName, NiFile::OpenMode eMode, unsigned int uiBufferSize);
    static bool FileAccessFunc(const char* pcName, NiFile::OpenMode eMode);

    static void RegisterContent(KvPackFile::Content* pkContent, std::uint32_t uiIndexId);
    static KvPackFile::Content* LookUp(const char* pcNiceName);

    static NiTArray<NiPointer<KvPackFile>> ms_PackFiles;
    static NiTStringPointerMap<KvPackFile::Content*> ms_ContentDatabase;
    static PackContentIndex ms_ContentIndex;
};
} // namespace korvo

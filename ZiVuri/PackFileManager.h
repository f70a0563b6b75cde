#pragma once

#include "ZiVuriExport.h"

#include "KvPackFile.h"
#include "MemoryStream.h"

#include <NiFile.h>
#include <NiPointer.h>
#include <NiTArray.h>
#include <NiTStringPointerMap.h>

#include <cstdint>
#include <type_traits>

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
    static const unsigned int DATABASE_BUCKETS = 2011;

    static bool Startup();
    static void Shutdown();
    static void ClosePackFiles();

    static void ScanPackFiles(const char* pcFolder);
    // Opens the archive and registers its entries under the folder it was opened from. False when it cannot
    // be opened, or memory runs out to keep it.
    static bool AddPackFile(const char* pcPath);
    static KvPackFile* GetPackFile(const char* pcPath);

    // Names are looked up in normal form (lower case, backslashes), a relative one taken from the
    // executable's folder.
    static KvPackFile::Content* GetContent(const char* pcName);
    static KvPackFile::Content* GetContentByFilenameOnly(const char* pcName);
    // A new extracted entry that the caller deletes, or null.
    static KvPackFileContent* GetFile(const char* pcName);
    // The whole file, from an archive or else from disk, followed by an extra zero byte that the stream's
    // size counts. Null for a missing or empty file.
    static NiPointer<MemoryStream> LoadFileToMemory(const char* pcName);
    // The entry's or the disk file's own size, without the extra zero byte of extracted buffers.
    static bool GetFileSize(const char* pcName, std::uint64_t& uiSize);
    // The same for callers that keep the size as an unsigned long long where that is not std::uint64_t.
    template <typename T>
    static std::enable_if_t<std::is_same_v<T, unsigned long long> && !std::is_same_v<T, std::uint64_t>, bool>
    GetFileSize(const char* pcName, T& uiSize)
    {
        std::uint64_t uiSize64 = uiSize;
        const bool bFound = GetFileSize(pcName, uiSize64);
        uiSize = uiSize64;
        return bFound;
    }

    // The registered names in the database's walking order (bucket by bucket, each chain from its head).
    static const NiTStringPointerMap<KvPackFile::Content*>& GetContentDatabase()
    {
        return ms_ContentDatabase;
    }

    // The scan's finder callback: registers ".kvf" files and descends into folders.
    static bool ScanPackFileCallback(const char* pcName, FileFinder* pkFinder, void* pvUserData);
    // The engine's file hooks that Startup installs: reads of registered names come from their archive.
    static NiFile* FileCreateFunc(const char* pcName, NiFile::OpenMode eMode, unsigned int uiBufferSize);
    static bool FileAccessFunc(const char* pcName, NiFile::OpenMode eMode);

    // Every archive added, in the order added, and the registered names, for reading. They change only
    // through the operations above, which keep them and the lookup index telling the same story; the
    // database's keys are the entries' own names.
    static const NiTArray<NiPointer<KvPackFile>>& ms_PackFiles;
    static const NiTStringPointerMap<KvPackFile::Content*>& ms_ContentDatabase;

private:
    static bool KeepPackFile(KvPackFile* pkPackFile);
    static void RegisterContents(KvPackFile& kPackFile, const char* pcBaseFolder, bool bCompareWithDisk);
    static void RegisterContent(KvPackFile::Content* pkContent, std::uint32_t uiIndexId);
    static KvPackFile::Content* LookUp(const char* pcNiceName);

    static NiTArray<NiPointer<KvPackFile>> ms_PackFileArray;
    static NiTStringPointerMap<KvPackFile::Content*> ms_ContentMap;
    static PackContentIndex ms_ContentIndex;
};
} // namespace korvo

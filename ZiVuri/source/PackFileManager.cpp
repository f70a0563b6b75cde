#include "PackFileManager.h"

#include "File.h"
#include "FileFinder.h"
#include "FilePackLookup.h"
#include "KvPackFileContent.h"
#include "Logger.h"
#include "LooseFileCheck.h"
#include "PackContentIndex.h"
#include "Path.h"
#include "Settings.h"
#include "StreamingUncompressor.h"
#include "TStringBlock.h"
#include "platform/AsciiNames.h"
#include "platform/FileSystem.h"
#include "platform/PathOps.h"
#include "platform/Profile.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\PackFileManager";
const char* const REDIRECT_FILE = ".\\PackFiles.ini";
const char* const REDIRECT_SECTION = "Redirect";
constexpr unsigned int LINE_LOAD_OUT_OF_MEMORY = 303;
constexpr unsigned int LINE_LOAD_SHORT_READ = 312;
constexpr unsigned int NAME_SIZE = 260;
constexpr unsigned int LOAD_BUFFER_SIZE = 32768;

bool HasPackFileExtension(const char* pcName)
{
    const std::size_t uiLength = std::strlen(pcName);
    return uiLength >= 4 && platform::EqualsNoCase(pcName + uiLength - 4, ".kvf");
}

void AppendBounded(char* pcDst, std::size_t uiSize, const char* pcSrc)
{
    const std::size_t uiLength = std::strlen(pcDst);
    if (uiLength < uiSize)
        platform::CopyTruncating(pcDst + uiLength, uiSize - uiLength, pcSrc);
}

// Length of every entry's full name, the base folder included.
std::size_t FullNamesLength(const NiTArray<KvPackFile::Content*>& kContents, std::size_t uiBaseLength)
{
    std::size_t uiLength = 0;
    for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
    {
        const KvPackFile::Content* pkContent = kContents.GetAt(ui);
        if (pkContent)
            uiLength += uiBaseLength + pkContent->m_Name.GetLength();
    }
    return uiLength;
}

// Index just past the last folder separator, 0 when there is none.
std::size_t FolderLength(const char* pcPath)
{
    std::size_t uiLength = 0;
    for (std::size_t ui = 0; pcPath[ui]; ++ui)
    {
        if (pcPath[ui] == '\\' || pcPath[ui] == '/')
            uiLength = ui + 1;
    }
    return uiLength;
}

void EnsureTrailingBackslash(char* pcFolder, std::size_t uiSize)
{
    const std::size_t uiLength = std::strlen(pcFolder);
    if (uiLength > 0 && pcFolder[uiLength - 1] != '\\' && uiLength + 1 < uiSize)
    {
        pcFolder[uiLength] = '\\';
        pcFolder[uiLength + 1] = '\0';
    }
}

// Where an archive's entries are registered, and whether loose files there are compared with them.
struct BaseFolder
{
    char acFolder[NAME_SIZE] = "";
    bool bCompareWithDisk = true;
};

// The folder the archive was opened from, in normal form like every lookup, ending with a backslash: its
// path up to the last separator of either kind, taken from the current folder when the path is relative
// (as the archive was opened). Should the current folder be unknown, the path's own folder is used.
void FindBaseFolder(const char* pcPath, BaseFolder& kBase)
{
    const std::size_t uiFolderLength = FolderLength(pcPath);
    char acFolder[NAME_SIZE] = "";
    platform::CopyTruncating(
        acFolder, uiFolderLength + 1 < sizeof(acFolder) ? uiFolderLength + 1 : sizeof(acFolder), pcPath);
    if (!platform::IsRootedPath(pcPath))
    {
        char acCurrent[NAME_SIZE];
        if (platform::CurrentFolderGet(acCurrent, sizeof(acCurrent)) != 0 &&
            (acFolder[0] == '\0' || platform::AppendPath(acCurrent, acFolder)))
            platform::CopyTruncating(acFolder, sizeof(acFolder), acCurrent);
    }
    if (acFolder[0] == '\0')
        return;
    Path::MakeNice(kBase.acFolder, sizeof(kBase.acFolder), acFolder);
    EnsureTrailingBackslash(kBase.acFolder, sizeof(kBase.acFolder));
}

// A redirect for the archive's file name in the configuration file moves the base folder; loose files
// are then compared there, unless that folder does not exist.
void ApplyRedirect(const char* pcPath, BaseFolder& kBase)
{
    char acValue[NAME_SIZE] = "";
    const std::uint32_t uiRead =
        platform::ProfileGetString(REDIRECT_SECTION, pcPath + FolderLength(pcPath),
                                   Settings::ms_DefaultString, acValue, sizeof(acValue), REDIRECT_FILE);
    if (uiRead == 0 || uiRead == NAME_SIZE - 1 || std::strcmp(acValue, Settings::ms_DefaultString) == 0)
        return;
    char acRedirect[NAME_SIZE];
    platform::CopyTruncating(acRedirect, sizeof(acRedirect), kBase.acFolder);
    AppendBounded(acRedirect, sizeof(acRedirect), acValue);
    Path::MakeNice(kBase.acFolder, sizeof(kBase.acFolder), acRedirect);
    EnsureTrailingBackslash(kBase.acFolder, sizeof(kBase.acFolder));
    Logger::Log(0, 2, "- redirected to %s\n", kBase.acFolder);
    if (File::FileExists(kBase.acFolder) < 0)
        kBase.bCompareWithDisk = false;
}

// An entry's full name, put together after the base folder in a buffer with room for the longest entry
// name (a 16-bit length).
class FullNameBuffer
{
public:
    explicit FullNameBuffer(const char* pcBaseFolder)
        : m_uiBaseLength(std::strlen(pcBaseFolder)),
          m_spBuffer(new (std::nothrow) char[m_uiBaseLength + 0x10000])
    {
        if (m_spBuffer)
            std::memcpy(m_spBuffer.get(), pcBaseFolder, m_uiBaseLength);
    }

    bool IsValid() const { return m_spBuffer != nullptr; }
    std::size_t GetBaseLength() const { return m_uiBaseLength; }
    std::size_t GetLength() const { return m_uiLength; }

    const char* For(const KvPackFile::Content& kContent)
    {
        const std::size_t uiNameLength = kContent.m_Name.GetLength();
        std::memcpy(m_spBuffer.get() + m_uiBaseLength, kContent.m_Name.GetString(), uiNameLength + 1);
        m_uiLength = m_uiBaseLength + uiNameLength;
        return m_spBuffer.get();
    }

private:
    std::size_t m_uiBaseLength;
    std::size_t m_uiLength = 0;
    std::unique_ptr<char[]> m_spBuffer;
};

// File's question about a name, answered from the database.
bool FindForFile(const char* pcName, FilePackLookup::ArchiveTimes* pkTimes)
{
    const KvPackFile::Content* pkContent = PackFileManager::GetContent(pcName);
    if (!pkContent)
        return false;
    if (pkTimes)
    {
        pkTimes->kCreation = pkContent->m_pPackFile->GetCreateTime();
        pkTimes->kLastAccess = pkContent->m_pPackFile->GetLastAccessTime();
        pkTimes->kLastWrite = pkContent->m_pPackFile->GetLastWriteTime();
    }
    return true;
}
} // namespace

NiTArray<NiPointer<KvPackFile>> PackFileManager::ms_PackFileArray(0, 1);
NiTStringPointerMap<KvPackFile::Content*> PackFileManager::ms_ContentMap(DATABASE_BUCKETS, false);
const NiTArray<NiPointer<KvPackFile>>& PackFileManager::ms_PackFiles = ms_PackFileArray;
const NiTStringPointerMap<KvPackFile::Content*>& PackFileManager::ms_ContentDatabase = ms_ContentMap;
PackContentIndex PackFileManager::ms_ContentIndex(DATABASE_BUCKETS);

bool PackFileManager::Startup()
{
    NiFile::SetFileCreateFunc(FileCreateFunc);
    NiFile::SetFileAccessFunc(FileAccessFunc);
    return true;
}

void PackFileManager::Shutdown()
{
    StreamingUncompressor::Shutdown();
    ClosePackFiles();
    ms_PackFileArray.SetSize(0);
}

void PackFileManager::ClosePackFiles()
{
    // The database's keys are the archives' own texts: it goes first.
    ms_ContentIndex.RemoveAll();
    ms_ContentMap.RemoveAll();
    for (unsigned int ui = 0; ui < ms_PackFileArray.GetSize(); ++ui)
        ms_PackFileArray.SetAt(ui, nullptr);
    ms_PackFileArray.RemoveAll();
}

void PackFileManager::ScanPackFiles(const char* pcFolder)
{
    if (!pcFolder || !*pcFolder)
        return;
    char acPattern[NAME_SIZE];
    platform::CopyTruncating(acPattern, sizeof(acPattern), pcFolder);
    const std::size_t uiLength = std::strlen(acPattern);
    if (acPattern[uiLength - 1] != '\\' && acPattern[uiLength - 1] != '/')
        AppendBounded(acPattern, sizeof(acPattern), "\\");
    AppendBounded(acPattern, sizeof(acPattern), "*");
    FileFinder kFinder;
    kFinder.ExecuteCallback(acPattern, ScanPackFileCallback, nullptr);
}

bool PackFileManager::ScanPackFileCallback(const char* pcName, FileFinder* pkFinder, void* pvUserData)
{
    if (!pkFinder->IsDirectory())
    {
        if (HasPackFileExtension(pcName))
        {
            char acPath[NAME_SIZE];
            pkFinder->GetFullPath(acPath, sizeof(acPath));
            AddPackFile(acPath);
        }
        return true;
    }
    if (platform::IsSkippedFolder(pcName))
        return true;
    return pkFinder->FindInDirectory(ScanPackFileCallback, pvUserData);
}

bool PackFileManager::AddPackFile(const char* pcPath)
{
    Logger::Log(0, 2, "Found PackFile %s\n", pcPath);
    NiPointer<KvPackFile> spPackFile =
        KvPackFile::OpenFile(pcPath, File::ACCESS_READ, File::OM_OPEN_EXISTING);
    if (!spPackFile)
        return false;
    if (!KeepPackFile(spPackFile))
        return false;
    BaseFolder kBase;
    FindBaseFolder(pcPath, kBase);
    ApplyRedirect(pcPath, kBase);
    RegisterContents(*spPackFile, kBase.acFolder, kBase.bCompareWithDisk);
    return true;
}

// The array holds the archive for as long as its entries are registered; without memory to hold it, none
// may be.
bool PackFileManager::KeepPackFile(KvPackFile* pkPackFile)
{
    if (ms_PackFileArray.AddFirstEmpty(pkPackFile) == ~0u)
        return false;
    FilePackLookup::Install(FindForFile);
    return true;
}

// The entries' full names are the base folder followed by their own names; they share one block, as the
// archive's own names did. The index names the archive's entries by their place in its contents array.
void PackFileManager::RegisterContents(KvPackFile& kPackFile, const char* pcBaseFolder, bool bCompareWithDisk)
{
    const FILETIME kArchiveTime = kPackFile.GetLastWriteTime();
    const NiTArray<KvPackFile::Content*>& kContents = kPackFile.GetContents();
    std::uint32_t uiFirstId = 0;
    if (kContents.GetSize() == 0 ||
        !ms_ContentIndex.AddBlock(kContents.GetBase(), kContents.GetSize(), uiFirstId))
        return;
    FullNameBuffer kFullName(pcBaseFolder);
    if (!kFullName.IsValid())
        return;
    LooseFileCheck kLooseFiles(kArchiveTime);
    TStringBlock<char> kFullNames;
    kFullNames.Reserve(kContents.GetSize(), FullNamesLength(kContents, kFullName.GetBaseLength()));
    for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
    {
        KvPackFile::Content* pkContent = kContents.GetAt(ui);
        if (!pkContent)
            continue;
        const char* pcFullName = kFullName.For(*pkContent);
        if (bCompareWithDisk && kLooseFiles.IsOverridden(pcFullName, kFullName.GetLength()))
        {
            // The entry keeps its own name, moved beside the full names so that the block of the
            // archive's own names can go.
            TString<char> kOwnName;
            if (kFullNames.Make(pkContent->m_Name, pkContent->m_Name.GetLength(), kOwnName))
                pkContent->m_Name = std::move(kOwnName);
            continue;
        }
        // Without memory for its name an entry cannot be looked up, so it stays unregistered.
        if (kFullNames.Make(pcFullName, kFullName.GetLength(), pkContent->m_Name))
            RegisterContent(pkContent, uiFirstId + ui);
    }
}

void PackFileManager::RegisterContent(KvPackFile::Content* pkContent, std::uint32_t uiIndexId)
{
    // The index knows whether the key is new: a new one goes to the head of its chain unsearched. Room in
    // the index is made first, so that once the database has the key the index takes it too.
    PackContentIndex::Placement kPlacement;
    if (!ms_ContentIndex.Prepare(uiIndexId, kPlacement))
        return;
    const char* pcKey = pkContent->m_Name;
    if (ms_ContentIndex.PreviousOf(kPlacement) ? ms_ContentMap.SetAt(pcKey, pkContent)
                                               : ms_ContentMap.SetNewAt(pcKey, pkContent))
        ms_ContentIndex.Commit(kPlacement);
}

KvPackFile* PackFileManager::GetPackFile(const char* pcPath)
{
    if (!pcPath)
        return nullptr;
    for (unsigned int ui = 0; ui < ms_PackFiles.GetSize(); ++ui)
    {
        KvPackFile* pkPackFile = ms_PackFiles.GetAt(ui);
        if (!pkPackFile)
            continue;
        const char* pcName = pkPackFile->GetFilename();
        if (pcName && std::strcmp(pcName, pcPath) == 0)
            return pkPackFile;
    }
    return nullptr;
}

KvPackFile::Content* PackFileManager::LookUp(const char* pcNiceName)
{
    return ms_ContentIndex.Find(pcNiceName, std::strlen(pcNiceName));
}

KvPackFile::Content* PackFileManager::GetContent(const char* pcName)
{
    if (!pcName || !*pcName)
        return nullptr;
    // A rooted name in normal form is its own key.
    const std::size_t uiLength = std::strlen(pcName);
    if (platform::IsPlainRootedNormalForm(pcName, uiLength) ||
        (platform::IsNormalForm(pcName) && platform::IsRootedPath(pcName)))
        return ms_ContentIndex.Find(pcName, uiLength);
    char acName[NAME_SIZE];
    platform::CopyTruncating(acName, sizeof(acName), pcName);
    if (platform::IsRootedPath(acName))
        Path::MakeNice(acName, sizeof(acName), acName);
    else if (!Path::MakeAbsolute(acName, sizeof(acName), nullptr))
        return nullptr;
    return LookUp(acName);
}

KvPackFile::Content* PackFileManager::GetContentByFilenameOnly(const char* pcName)
{
    if (!pcName || !*pcName)
        return nullptr;
    if (std::strchr(pcName, '\\') || std::strchr(pcName, '/'))
        return GetContent(pcName);
    char acName[NAME_SIZE];
    Path::MakeNice(acName, sizeof(acName), pcName);
    return ms_ContentIndex.FindByFilenameOnly(acName);
}

KvPackFileContent* PackFileManager::GetFile(const char* pcName)
{
    KvPackFile::Content* pkContent = GetContent(pcName);
    if (!pkContent)
        return nullptr;
    return pkContent->m_pPackFile->GetContent(pkContent);
}

NiPointer<MemoryStream> PackFileManager::LoadFileToMemory(const char* pcName)
{
    if (KvPackFileContent* pkFile = GetFile(pcName))
    {
        NiPointer<MemoryStream> spBuffer = pkFile->ReleaseBuffer();
        delete pkFile;
        return spBuffer;
    }

    NiFile kFile(pcName, NiFile::READ_ONLY, LOAD_BUFFER_SIZE);
    if (!kFile)
        return nullptr;
    const unsigned int uiSize = kFile.GetFileSize();
    if (uiSize == 0)
        return nullptr;
    NiPointer<MemoryStream> spStream = new (std::nothrow) MemoryStream(uiSize + 1);
    if (!spStream || !spStream->GetBuffer())
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_LOAD_OUT_OF_MEMORY);
        return nullptr;
    }
    spStream->GetBuffer()[uiSize] = '\0';
    if (kFile.Read(spStream->GetBuffer(), uiSize) < uiSize)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_LOAD_SHORT_READ);
        return nullptr;
    }
    return spStream;
}

bool PackFileManager::GetFileSize(const char* pcName, std::uint64_t& uiSize)
{
    if (KvPackFile::Content* pkContent = GetContent(pcName))
    {
        uiSize = pkContent->m_uiUncompressedSize;
        return true;
    }
    platform::FileAttributeData kData{};
    if (!platform::FileGetAttributeData(pcName, kData))
        return false;
    uiSize = (static_cast<std::uint64_t>(kData.uiSizeHigh) << 32) | kData.uiSizeLow;
    return true;
}

NiFile* PackFileManager::FileCreateFunc(const char* pcName, NiFile::OpenMode eMode, unsigned int uiBufferSize)
{
    if (eMode == NiFile::READ_ONLY)
    {
        if (KvPackFile::Content* pkContent = GetContent(pcName))
        {
            if (KvPackFileContent* pkFile = pkContent->m_pPackFile->GetContent(pkContent))
                return pkFile;
        }
    }
    return new (std::nothrow) NiFile(pcName, eMode, uiBufferSize);
}

bool PackFileManager::FileAccessFunc(const char* pcName, NiFile::OpenMode)
{
    if (GetContent(pcName))
        return true;
    return File::FileExists(pcName) >= 0;
}

// Defined here as well, so that the library exports them to callers that take their address.
const unsigned int PackFileManager::DATABASE_BUCKETS;
} // namespace korvo

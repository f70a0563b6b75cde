/*
 * Wraps one platform file handle behind a critical section, m_Lock, and maps platform error codes
 * onto eReturnValues through ReturnValueFromError. Open, Close, the destructor and each transfer
 * or seek take the lock; GetSize does not. OpenFile creates a reference-counted File and calls
 * Open, which picks sharing, disposition and hint flags before opening, and Read, Write and Seek
 * then work on that handle. Static helpers check, delete, copy and time files by name, asking
 * FilePackLookup first so names inside a registered archive report RV_FOUND_IN_PACKFILE. The file
 * also defines FilePackLookup's hook.
 */
#include "File.h"

#include "CriticalSectionLock.h"
#include "FilePackLookup.h"
#include "KvSystemInfo.h"
#include "Logger.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <new>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\File";
constexpr unsigned int LINE_CREATE_FOLDER = 84;
constexpr unsigned int LINE_OUT_OF_MEMORY = 100;
constexpr unsigned int LINE_OPEN = 162;
constexpr unsigned int LINE_READ = 187;
constexpr unsigned int LINE_WRITE = 216;
constexpr unsigned int LINE_SEEK = 245;
constexpr unsigned int LINE_POSITION = 259;
constexpr unsigned int LINE_SIZE = 273;

// Modes other than the four listed give 0; Open rejects such modes before this is reached.
std::uint32_t DispositionFromMode(File::eOpenMode eMode)
{
    switch (eMode)
    {
    case File::OM_OPEN_EXISTING:
        return platform::DISPOSITION_OPEN_EXISTING;
    case File::OM_OPEN_ALWAYS:
        return platform::DISPOSITION_OPEN_ALWAYS;
    case File::OM_CREATE_NEW:
        return platform::DISPOSITION_CREATE_NEW;
    case File::OM_CREATE_ALWAYS:
        return platform::DISPOSITION_CREATE_ALWAYS;
    }
    return 0;
}

std::uint32_t HintsFromFlags(unsigned int uiFlags)
{
    // The sequential and random-access bits pass through with their own values; the overlapped
    // hint is added only when asynchronous access is asked for and the platform, or a Windows
    // version of 2000 or later, allows it.
    std::uint32_t uiHints = uiFlags & (File::OF_SEQUENTIAL | File::OF_RANDOM_ACCESS);
    const bool bAsyncPossible = platform::OverlappedTransfersAlwaysPossible() ||
                                KvSystemInfo::GetWindowsVersion() >= KvSystemInfo::WINDOWS_2000;
    if ((uiFlags & File::OF_ASYNCHRONOUS) && bAsyncPossible)
        uiHints |= platform::FILE_HINT_OVERLAPPED;
    return uiHints;
}
} // namespace

File::File() : m_hFile(platform::INVALID_FILE_HANDLE) {}

File::~File()
{
    CriticalSectionLock kLock(m_Lock);
    if (HasFileHandle())
        platform::FileClose(m_hFile);
    m_hFile = platform::INVALID_FILE_HANDLE;
}

NiPointer<File> File::OpenFile(const char* pcName, eAccess eFileAccess, eOpenMode eMode, unsigned int uiFlags,
                               eReturnValues* peResult)
{
    // NiPointer holds the reference, so returning nullptr on a failed open releases the object
    // again.
    NiPointer<File> spFile = new (std::nothrow) File;
    if (!spFile)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_OUT_OF_MEMORY);
        return nullptr;
    }
    const eReturnValues eResult = spFile->Open(pcName, eFileAccess, eMode, uiFlags);
    // peResult is optional and receives the result of Open on success and on failure; an
    // allocation failure leaves it untouched.
    if (peResult)
        *peResult = eResult;
    if (eResult != RV_OK)
        return nullptr;
    return spFile;
}

File::eReturnValues File::Open(const char* pcName, eAccess eFileAccess, eOpenMode eMode, unsigned int uiFlags)
{
    // At least one of ACCESS_READ and ACCESS_WRITE is needed; any other access bits are dropped
    // below.
    if (!(eFileAccess & (ACCESS_READ | ACCESS_WRITE)) || eMode < OM_OPEN_EXISTING || eMode > OM_CREATE_ALWAYS)
        return RV_INVALID_PARAMETER;

    CriticalSectionLock kLock(m_Lock);
    const std::uint32_t uiAccess = eFileAccess & (ACCESS_READ | ACCESS_WRITE);
    // A handle opened for writing shares nothing; a read-only handle lets others open the file for
    // reading only.
    const std::uint32_t uiShare = (uiAccess & ACCESS_WRITE) ? platform::SHARING_NONE : platform::SHARING_READ;
    void* hFile =
        platform::FileOpen(pcName, uiAccess, uiShare, DispositionFromMode(eMode), HintsFromFlags(uiFlags));
    // The new handle is tried before the old one is closed, so on failure any previous handle
    // stays open and in use.
    if (hFile == platform::INVALID_FILE_HANDLE)
    {
        const std::uint32_t uiError = platform::ErrorGetLast();
        Logger::SystemError(SOURCE_NAME, LINE_OPEN, "CreateFile", uiError);
        Logger::LogError(0, 0, "Failed to open file %s\n", pcName ? pcName : "(null)");
        return ReturnValueFromError(uiError);
    }
    // Opening an open file again replaces its handle rather than losing the old one.
    if (HasFileHandle())
        platform::FileClose(m_hFile);
    m_hFile = hFile;
    return RV_OK;
}

void File::Close()
{
    CriticalSectionLock kLock(m_Lock);
    if (HasFileHandle())
        platform::FileClose(m_hFile);
    m_hFile = platform::INVALID_FILE_HANDLE;
}

bool File::HasFileHandle() const
{
    return m_hFile != platform::INVALID_FILE_HANDLE;
}

File::eReturnValues File::Read(unsigned int uiBytes, void* pvBuffer)
{
    CriticalSectionLock kLock(m_Lock);
    std::uint32_t uiRead = 0;
    if (!platform::FileRead(m_hFile, pvBuffer, uiBytes, &uiRead))
    {
        const std::uint32_t uiError = platform::ErrorGetLast();
        Logger::LogError(0, 0, "Failed to read from file - error\n");
        Logger::SystemError(SOURCE_NAME, LINE_READ, "ReadFile", uiError);
        return ReturnValueFromError(uiError);
    }
    // A read that succeeds with fewer bytes than asked, as at end of file, still fails; its result
    // comes from the platform's last error code.
    if (uiRead != uiBytes)
    {
        const eReturnValues eResult = ReturnValueFromLastError();
        Logger::LogError(0, 0, "Failed to read from file - not enough bytes\n");
        return eResult;
    }
    return RV_OK;
}

File::eReturnValues File::Write(unsigned int uiBytes, const void* pvBuffer)
{
    CriticalSectionLock kLock(m_Lock);
    std::uint32_t uiWritten = 0;
    if (!platform::FileWrite(m_hFile, pvBuffer, uiBytes, &uiWritten))
    {
        const std::uint32_t uiError = platform::ErrorGetLast();
        Logger::LogError(0, 0, "Failed to write to file - error\n");
        Logger::SystemError(SOURCE_NAME, LINE_WRITE, "WriteFile", uiError);
        return ReturnValueFromError(uiError);
    }
    // A short write fails the same way as a short read.
    if (uiWritten != uiBytes)
    {
        const eReturnValues eResult = ReturnValueFromLastError();
        Logger::LogError(0, 0, "Failed to write to file - not enough bytes\n");
        return eResult;
    }
    return RV_OK;
}

File::eReturnValues File::Seek(int iOffset, eSeekMethod eMethod, int* piHigh)
{
    CriticalSectionLock kLock(m_Lock);
    // With piHigh the 64-bit distance has *piHigh in the high half and iOffset, taken unsigned, in
    // the low half: *piHigh = 1 and iOffset = 16 give 4294967312. Without it iOffset is
    // sign-extended, so a negative offset moves backward.
    const std::int64_t iDistance =
        piHigh ? static_cast<std::int64_t>(
                     (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*piHigh)) << 32) |
                     static_cast<std::uint32_t>(iOffset))
               : static_cast<std::int64_t>(iOffset);
    std::int64_t iPosition = 0;
    // eSeekMethod values are passed straight through as the platform's origin codes.
    if (!platform::FileSeek(m_hFile, iDistance, static_cast<std::uint32_t>(eMethod), &iPosition))
    {
        const std::uint32_t uiError = platform::ErrorGetLast();
        Logger::LogError(0, 0, "Failed to seek in file\n");
        Logger::SystemError(SOURCE_NAME, LINE_SEEK, "SetFilePointerEx", uiError);
        return ReturnValueFromError(uiError);
    }
    // Only the high half of the new position is handed back; the low half is not returned.
    if (piHigh)
        *piHigh = static_cast<int>(static_cast<std::uint64_t>(iPosition) >> 32);
    return RV_OK;
}

File::eReturnValues File::SeekAndRead(int iOffset, eSeekMethod eMethod, unsigned int uiBytes, void* pvBuffer)
{
    // Holding m_Lock across both steps keeps other threads from moving the file pointer between
    // the seek and the transfer; Seek and Read take the same lock again, which needs it to be
    // re-enterable by the thread holding it.
    CriticalSectionLock kLock(m_Lock);
    const eReturnValues eResult = Seek(iOffset, eMethod, nullptr);
    return eResult != RV_OK ? eResult : Read(uiBytes, pvBuffer);
}

File::eReturnValues File::SeekAndWrite(int iOffset, eSeekMethod eMethod, unsigned int uiBytes,
                                       const void* pvBuffer)
{
    CriticalSectionLock kLock(m_Lock);
    const eReturnValues eResult = Seek(iOffset, eMethod, nullptr);
    return eResult != RV_OK ? eResult : Write(uiBytes, pvBuffer);
}

File::eReturnValues File::GetCurrentPosition(int& iPosition)
{
    CriticalSectionLock kLock(m_Lock);
    std::int64_t iCurrent = 0;
    if (!platform::FileSeek(m_hFile, 0, platform::SEEK_ORIGIN_CURRENT, &iCurrent))
    {
        const std::uint32_t uiError = platform::ErrorGetLast();
        Logger::LogError(0, 0, "Failed to retrieve the current position in file\n");
        Logger::SystemError(SOURCE_NAME, LINE_POSITION, "SetFilePointerEx", uiError);
        return ReturnValueFromError(uiError);
    }
    // Only the low 32 bits are kept, so a position of 3 GiB comes back negative.
    iPosition = static_cast<int>(static_cast<std::uint32_t>(iCurrent));
    return RV_OK;
}

File::eReturnValues File::GetSize(unsigned int& uiSize) const
{
    std::uint64_t uiFullSize = 0;
    if (!platform::FileGetSize(m_hFile, &uiFullSize))
    {
        const std::uint32_t uiError = platform::ErrorGetLast();
        // 0xFFFFFFFF marks a failed query; on success a size of 4 GiB or more is cut to its low 32
        // bits.
        uiSize = 0xFFFFFFFFu;
        Logger::LogError(0, 0, "Failed to get the file-size\n");
        Logger::SystemError(SOURCE_NAME, LINE_SIZE, "GetFileSizeEx", uiError);
        return ReturnValueFromError(uiError);
    }
    uiSize = static_cast<unsigned int>(uiFullSize);
    return RV_OK;
}

File::eReturnValues File::FileExists(const char* pcName)
{
    // An archive match wins even when the name also exists on disk.
    if (FilePackLookup::Find(pcName, nullptr))
        return RV_FOUND_IN_PACKFILE;
    return FileExistsOnDisk(pcName);
}

File::eReturnValues File::FileExistsOnDisk(const char* pcName)
{
    if (platform::FileGetAttributes(pcName) == platform::INVALID_ATTRIBUTES)
        return ReturnValueFromLastError();
    return RV_OK;
}

File::eReturnValues File::DeleteFileOnDisk(const char* pcName)
{
    return platform::FileDelete(pcName) ? RV_OK : ReturnValueFromLastError();
}

File::eReturnValues File::CopyFile(const char* pcDestination, const char* pcSource, bool bOverwrite)
{
    // The platform takes the source first, and its third argument refuses to replace an existing
    // destination, hence the negated flag.
    return platform::FileCopy(pcSource, pcDestination, !bOverwrite) ? RV_OK : ReturnValueFromLastError();
}

File::eReturnValues File::GetFileTimes(const char* pcName, FILETIME& kCreation, FILETIME& kLastAccess,
                                       FILETIME& kLastWrite)
{
    FilePackLookup::ArchiveTimes kTimes;
    // For an archived name the times of the archive that holds it are returned, not times of the
    // entry.
    if (FilePackLookup::Find(pcName, &kTimes))
    {
        kCreation = kTimes.kCreation;
        kLastAccess = kTimes.kLastAccess;
        kLastWrite = kTimes.kLastWrite;
        return RV_FOUND_IN_PACKFILE;
    }
    std::uint32_t uiAttributes = 0;
    return GetFileInformation(pcName, uiAttributes, kCreation, kLastAccess, kLastWrite);
}

File::eReturnValues File::GetFileInformation(const char* pcName, std::uint32_t& uiAttributes,
                                             FILETIME& kCreation, FILETIME& kLastAccess, FILETIME& kLastWrite)
{
    platform::FileAttributeData kData;
    if (!platform::FileGetAttributeData(pcName, kData))
        return ReturnValueFromLastError();
    uiAttributes = kData.uiAttributes;
    kCreation = kData.kCreationTime;
    kLastAccess = kData.kLastAccessTime;
    kLastWrite = kData.kLastWriteTime;
    return RV_OK;
}

File::eReturnValues File::GetFileInformation(const char* pcName, unsigned long& ulAttributes,
                                             FILETIME& kCreation, FILETIME& kLastAccess, FILETIME& kLastWrite)
{
    std::uint32_t uiAttributes = 0;
    const eReturnValues eResult =
        GetFileInformation(pcName, uiAttributes, kCreation, kLastAccess, kLastWrite);
    // Nothing is written to the outputs when the query fails.
    if (eResult == RV_OK)
        ulAttributes = uiAttributes;
    return eResult;
}

File::eReturnValues File::CreateFolder(const char* pcPath)
{
    const std::uint32_t uiResult = platform::FolderCreate(pcPath);
    if (uiResult != platform::ERR_SUCCESS)
    {
        const eReturnValues eResult = ReturnValueFromLastError();
        Logger::SystemError(SOURCE_NAME, LINE_CREATE_FOLDER, "SHCreateDirectoryEx", uiResult);
        return eResult;
    }
    return RV_OK;
}

File::eReturnValues File::ReturnValueFromError(unsigned int uiError)
{
    // Only access denied, file not found, path not found and invalid handle get their own value;
    // every other code becomes RV_UNKNOWN_ERROR.
    switch (uiError)
    {
    case platform::ERR_ACCESS_DENIED:
        return RV_ACCESS_DENIED;
    case platform::ERR_FILE_NOT_FOUND:
        return RV_FILE_NOT_FOUND;
    case platform::ERR_PATH_NOT_FOUND:
        return RV_PATH_NOT_FOUND;
    case platform::ERR_INVALID_HANDLE:
        return RV_INVALID_HANDLE;
    default:
        return RV_UNKNOWN_ERROR;
    }
}

File::eReturnValues File::ReturnValueFromLastError()
{
    return ReturnValueFromError(platform::ErrorGetLast());
}
// Starts null, so FilePackLookup::Find reports no archive match until Install stores a lookup.
std::atomic<FilePackLookup::Lookup> FilePackLookup::ms_pfnLookup{nullptr};
} // namespace korvo

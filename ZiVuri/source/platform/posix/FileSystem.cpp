/*
 * Implements attribute queries, time setting, deletion, copying, folder creation and the
 * current-folder lookup over POSIX calls, with failures reported through the last-error slot. Most
 * calls first turn the given name into a real path with posix::ResolveName, then act on
 * kName.kPath and its stat data. FileCopy is built from FileGetAttributeData, FileOpen, FileDelete
 * and FileSetTimes. CreateTree recurses up the parent chain until it reaches a folder that exists.
 */
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/OutOfMemory.h"
#include "platform/PathOps.h"
#include "platform/posix/DiskName.h"
#include "platform/posix/FileInfo.h"
#include "platform/posix/ShareTable.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::platform
{
namespace
{
// Sets the last error and yields false, so each failure branch is a single return.
bool Fail(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return false;
}

// The same for functions that return the error code itself.
std::uint32_t Report(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return uiError;
}

// Points into kPath's buffer, so it is valid only while kPath lives unchanged. "a/b/c" gives "c",
// and "name" gives the whole string.
const char* LastComponent(const std::string& kPath)
{
    const std::size_t uiSlash = kPath.rfind('/');
    return kPath.c_str() + (uiSlash == std::string::npos ? 0 : uiSlash + 1);
}

// Copies through a 64 KiB stack buffer until a read returns 0 bytes; a failing FileRead or
// FileWrite leaves its error as the last error.
bool CopyContents(FileHandle hFrom, FileHandle hTo)
{
    char acBuffer[1 << 16];
    for (;;)
    {
        std::uint32_t uiRead = 0;
        std::uint32_t uiWritten = 0;
        if (!FileRead(hFrom, acBuffer, sizeof(acBuffer), &uiRead))
            return false;
        if (uiRead == 0)
            return true;
        if (!FileWrite(hTo, acBuffer, uiRead, &uiWritten))
            return false;
    }
}

// ERR_PATH_NOT_FOUND is taken to mean a missing parent. For "/a/b/c" with only "/a" present, the
// recursion makes "/a/b", the path is resolved again to ERR_FILE_NOT_FOUND, and "/a/b/c" is made.
std::uint32_t CreateTree(const std::string& kPath)
{
    posix::ResolvedName kName;
    std::uint32_t uiFound = posix::ResolveName(kPath.c_str(), kName);
    if (uiFound == ERR_PATH_NOT_FOUND)
    {
        std::string kParent;
        std::string kLast;
        posix::SplitLastComponent(kPath, kParent, kLast);
        const std::uint32_t uiParent = CreateTree(kParent);
        // A parent that already exists is fine; any other parent error ends the walk.
        if (uiParent != ERR_SUCCESS && uiParent != ERR_ALREADY_EXISTS)
            return uiParent;
        uiFound = posix::ResolveName(kPath.c_str(), kName);
    }
    // Any existing entry, even a file, reports ERR_ALREADY_EXISTS.
    if (uiFound == ERR_SUCCESS)
        return ERR_ALREADY_EXISTS;
    if (uiFound != ERR_FILE_NOT_FOUND)
        return uiFound;
    // Uses the resolved spelling; EEXIST here means something else created the folder in between.
    if (mkdir(kName.kPath.c_str(), 0777) != 0)
        return errno == EEXIST ? ERR_ALREADY_EXISTS : ErrorFromErrno(errno);
    return ERR_SUCCESS;
}
} // namespace

bool FileGetAttributeData(const char* pcName, FileAttributeData& kData)
{
    return CatchOutOfMemory(
        false,
        [&]
        {
            // Most names are found as written: one call.
            if (pcName && *pcName && !posix::IsDriveName(pcName))
            {
                const std::string kPath = posix::NormaliseName(pcName);
                // bLinkItself is false, so a link leading nowhere, or a name not found as written,
                // falls through to ResolveName. The second ReadFileInfo then describes the link
                // itself.
                if (posix::ReadFileInfo(AT_FDCWD, kPath.c_str(), LastComponent(kPath), kData, false))
                    return true;
            }
            posix::ResolvedName kName;
            const std::uint32_t uiFound = posix::ResolveName(pcName, kName);
            if (uiFound != ERR_SUCCESS)
                return Fail(uiFound);
            return posix::ReadFileInfo(AT_FDCWD, kName.kPath.c_str(), LastComponent(kName.kPath), kData);
        });
}

std::uint32_t FileGetAttributes(const char* pcName)
{
    FileAttributeData kData;
    return FileGetAttributeData(pcName, kData) ? kData.uiAttributes : INVALID_ATTRIBUTES;
}

// The creation time is ignored, because utimensat can set only access and modification times.
bool FileSetTimes(const char* pcName, const FILETIME*, const FILETIME* pkLastAccess,
                  const FILETIME* pkLastWrite)
{
    posix::ResolvedName kName;
    const std::uint32_t uiFound = posix::ResolveName(pcName, kName);
    if (uiFound != ERR_SUCCESS)
        return Fail(uiFound);
    // UTIME_OMIT leaves that time as it is, so a null pointer keeps the current value.
    timespec akTimes[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (pkLastAccess)
        akTimes[0] = posix::TimespecFromFileTime(*pkLastAccess);
    if (pkLastWrite)
        akTimes[1] = posix::TimespecFromFileTime(*pkLastWrite);
    if (utimensat(AT_FDCWD, kName.kPath.c_str(), akTimes, 0) != 0)
        return Fail(ErrorFromErrno(errno));
    return true;
}

bool FileDelete(const char* pcName)
{
    posix::ResolvedName kName;
    const std::uint32_t uiFound = posix::ResolveName(pcName, kName);
    if (uiFound != ERR_SUCCESS)
        return Fail(uiFound);
    // unlink needs only write access to the folder, so the owner write bit is checked here to make
    // read-only files refuse deletion.
    if (S_ISDIR(kName.kStat.st_mode) || !(kName.kStat.st_mode & S_IWUSR))
        return Fail(ERR_ACCESS_DENIED);
    // ShareTableAllowsDelete is asked about this device and inode, and a refusal reports a sharing
    // violation.
    if (!posix::ShareTableAllowsDelete(kName.kStat.st_dev, kName.kStat.st_ino))
        return Fail(ERR_SHARING_VIOLATION);
    if (unlink(kName.kPath.c_str()) != 0)
        return Fail(ErrorFromErrno(errno));
    return true;
}

bool FileCopy(const char* pcExisting, const char* pcNew, bool bFailIfExists)
{
    FileAttributeData kSource;
    // The attributes are read first, so the times and read-only bit can be applied after copying.
    if (!FileGetAttributeData(pcExisting, kSource))
        return false;
    if (kSource.uiAttributes & ATTRIBUTE_DIRECTORY)
        return Fail(ERR_ACCESS_DENIED);
    const FileHandle hFrom =
        FileOpen(pcExisting, FILE_ACCESS_READ, SHARING_READ, DISPOSITION_OPEN_EXISTING, FILE_HINT_SEQUENTIAL);
    if (hFrom == INVALID_FILE_HANDLE)
        return false;
    // The destination shares nothing, so a copy onto the source itself is refused before it is truncated.
    const FileHandle hTo =
        FileOpen(pcNew, FILE_ACCESS_WRITE, SHARING_NONE,
                 bFailIfExists ? DISPOSITION_CREATE_NEW : DISPOSITION_CREATE_ALWAYS, FILE_HINT_SEQUENTIAL);
    if (hTo == INVALID_FILE_HANDLE)
    {
        // Saved before FileClose, which could overwrite the last error.
        const std::uint32_t uiError = ErrorGetLast();
        FileClose(hFrom);
        return Fail(uiError);
    }
    const bool bCopied = CopyContents(hFrom, hTo);
    // Captured before the closes below, for the same reason.
    const std::uint32_t uiError = ErrorGetLast();
    FileClose(hFrom);
    FileClose(hTo);
    if (!bCopied)
    {
        // A partly written destination is removed.
        FileDelete(pcNew);
        return Fail(uiError);
    }
    // Set only after the handles are closed, since writing would move the modification time;
    // failure here is ignored.
    FileSetTimes(pcNew, nullptr, &kSource.kLastAccessTime, &kSource.kLastWriteTime);
    if (kSource.uiAttributes & ATTRIBUTE_READONLY)
    {
        // Read-only is applied last by clearing every write bit on the resolved destination; a
        // failure leaves it writable and goes unreported.
        posix::ResolvedName kName;
        if (posix::ResolveName(pcNew, kName) == ERR_SUCCESS)
            chmod(kName.kPath.c_str(), kName.kStat.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    }
    // Clears any error left by the steps whose failures were ignored.
    ErrorSetLast(ERR_SUCCESS);
    return true;
}

std::uint32_t FolderCreate(const char* pcPath)
{
    // Relative and empty paths are refused before anything is allocated.
    if (!pcPath || !*pcPath || !IsRootedPath(pcPath))
        return Report(ERR_BAD_PATHNAME);
    // Report also stores ERR_SUCCESS or ERR_ALREADY_EXISTS as the last error.
    return Report(CatchOutOfMemory<std::uint32_t>(ERR_NOT_ENOUGH_MEMORY,
                                                  [&] { return CreateTree(posix::NormaliseName(pcPath)); }));
}

std::uint32_t CurrentFolderGet(char* pcOut, std::uint32_t uiSize)
{
    if (!pcOut || uiSize == 0)
    {
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // uiSize counts the terminator; ERANGE means the buffer was too small. The returned length
    // excludes the terminator.
    if (!getcwd(pcOut, uiSize))
    {
        if (errno == ERANGE)
            ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        else
            ErrorSetLastFromErrno();
        return 0;
    }
    return static_cast<std::uint32_t>(std::strlen(pcOut));
}
} // namespace korvo::platform

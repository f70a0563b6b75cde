/*
 * Implements the file calls on POSIX descriptors, a handle being the descriptor number cast to a
 * pointer. FileOpen resolves the Windows-style name through posix::ResolveName, turns the
 * disposition into open flags and enters the descriptor's device and inode in the share table
 * before anything is truncated. FileClose removes that entry before closing. Reads and writes loop
 * until every byte has moved, retrying interrupted calls, and the positioned forms use pread and
 * pwrite. Overlapped transfers finish inside the call and store their status, count and event
 * there, so FileGetOverlappedResult only reads them back.
 */
#include "platform/File.h"

#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/posix/DiskName.h"
#include "platform/posix/ShareTable.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::platform
{
namespace
{
// Handles are descriptors; INVALID_FILE_HANDLE and values that are no descriptor give -1.
int ToDescriptor(FileHandle hFile)
{
    // The range check keeps a pointer value that does not fit an int from being truncated into
    // some other open descriptor.
    const auto iValue = reinterpret_cast<std::intptr_t>(hFile);
    return (iValue < 0 || iValue > INT_MAX) ? -1 : static_cast<int>(iValue);
}

// The inverse of ToDescriptor: descriptor 3 becomes the pointer value 3.
FileHandle ToHandle(int iFd)
{
    return reinterpret_cast<FileHandle>(static_cast<std::intptr_t>(iFd));
}

bool Fail(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return false;
}

FileHandle FailOpen(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return INVALID_FILE_HANDLE;
}

// A transfer refused on a descriptor that is open is one the handle's access does not allow.
std::uint32_t TransferError(int iFd)
{
    // EBADF on a descriptor that F_GETFD shows to be open means the open mode lacks this
    // direction, such as a write on an O_RDONLY descriptor.
    if (errno == EBADF && iFd >= 0 && fcntl(iFd, F_GETFD) != -1)
        return ERR_ACCESS_DENIED;
    return ErrorFromErrno(errno);
}

bool FailTransfer(int iFd)
{
    return Fail(TransferError(iFd));
}

int OpenFlags(std::uint32_t uiAccess)
{
    // O_CLOEXEC keeps descriptors from passing to executed programs; access without a write bit, 0
    // included, opens read-only.
    int iFlags = O_CLOEXEC;
    if ((uiAccess & FILE_ACCESS_READ) && (uiAccess & FILE_ACCESS_WRITE))
        iFlags |= O_RDWR;
    else if (uiAccess & FILE_ACCESS_WRITE)
        iFlags |= O_WRONLY;
    else
        iFlags |= O_RDONLY;
    return iFlags;
}

bool WantsCreate(std::uint32_t uiDisposition)
{
    return uiDisposition == DISPOSITION_CREATE_NEW || uiDisposition == DISPOSITION_CREATE_ALWAYS ||
           uiDisposition == DISPOSITION_OPEN_ALWAYS;
}

bool WantsTruncate(std::uint32_t uiDisposition)
{
    return uiDisposition == DISPOSITION_CREATE_ALWAYS || uiDisposition == DISPOSITION_TRUNCATE_EXISTING;
}

void ApplyHints(int iFd, std::uint32_t uiHints)
{
    // When both hints are given, the sequential hint wins.
    if (uiHints & FILE_HINT_SEQUENTIAL)
        posix_fadvise(iFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    else if (uiHints & FILE_HINT_RANDOM_ACCESS)
        posix_fadvise(iFd, 0, 0, POSIX_FADV_RANDOM);
}

// Opens, creating the file when bCreate; a file that appeared meanwhile is opened when bMayExist. bCreated
// tells whether this call made the file.
int OpenDescriptor(const std::string& kPath, int iFlags, bool bCreate, bool bMayExist, bool& bCreated)
{
    int iFd;
    // O_EXCL makes creation exclusive, so bCreated is true only when this very call made the file;
    // EINTR retries the open.
    do
        iFd = open(kPath.c_str(), bCreate ? (iFlags | O_CREAT | O_EXCL) : iFlags, 0666);
    while (iFd < 0 && errno == EINTR);
    // The file appeared between the lookup and the open: one plain open follows, with bCreate
    // false so the recursion ends there.
    if (iFd < 0 && bCreate && bMayExist && errno == EEXIST)
        return OpenDescriptor(kPath, iFlags, false, false, bCreated);
    bCreated = iFd >= 0 && bCreate;
    return iFd;
}

// Gives up a descriptor that will not be handed out; a file this open made goes again, as if never made.
void Abandon(int iFd, const std::string& kPath, bool bCreated)
{
    // Only a file this call created is unlinked, so an existing file is never removed by a failed
    // open.
    close(iFd);
    if (bCreated)
        unlink(kPath.c_str());
}

// Reads until uiBytes arrived or the end of the file; -1 on error.
std::int64_t ReadFully(int iFd, std::uint64_t uiOffset, bool bPositioned, void* pvBuffer,
                       std::uint32_t uiBytes)
{
    std::uint32_t uiDone = 0;
    // Short transfers continue where they stopped; asking for 100 bytes where 60 remain returns
    // 60, the zero read ending the loop.
    while (uiDone < uiBytes)
    {
        char* pcAt = static_cast<char*>(pvBuffer) + uiDone;
        // pread leaves the file position alone, while read advances it.
        const ssize_t iGot = bPositioned
                                 ? pread(iFd, pcAt, uiBytes - uiDone, static_cast<off_t>(uiOffset + uiDone))
                                 : read(iFd, pcAt, uiBytes - uiDone);
        if (iGot < 0 && errno == EINTR)
            continue;
        if (iGot < 0)
            return -1;
        if (iGot == 0)
            break;
        uiDone += static_cast<std::uint32_t>(iGot);
    }
    return uiDone;
}

std::int64_t WriteFully(int iFd, std::uint64_t uiOffset, bool bPositioned, const void* pvBuffer,
                        std::uint32_t uiBytes)
{
    std::uint32_t uiDone = 0;
    while (uiDone < uiBytes)
    {
        const char* pcAt = static_cast<const char*>(pvBuffer) + uiDone;
        const ssize_t iPut = bPositioned
                                 ? pwrite(iFd, pcAt, uiBytes - uiDone, static_cast<off_t>(uiOffset + uiDone))
                                 : write(iFd, pcAt, uiBytes - uiDone);
        if (iPut < 0 && errno == EINTR)
            continue;
        if (iPut < 0)
            return -1;
        // A write that moves nothing would loop forever, so it counts as a full disk.
        if (iPut == 0)
        {
            errno = ENOSPC;
            return -1;
        }
        uiDone += static_cast<std::uint32_t>(iPut);
    }
    return uiDone;
}

std::uint64_t OverlappedOffset(const Overlapped& kOverlapped)
{
    // uiOffsetHigh 1 with uiOffset 16 gives 4294967312.
    return (static_cast<std::uint64_t>(kOverlapped.uiOffsetHigh) << 32) | kOverlapped.uiOffset;
}

// A transfer that starts clears its event, so that a wait sees this transfer's completion.
void StartOverlapped(Overlapped& kOverlapped)
{
    // The pending status stays until CompleteOverlapped replaces it with a result.
    kOverlapped.uiStatus = ERR_IO_PENDING;
    kOverlapped.uiTransferred = 0;
    if (kOverlapped.hEvent)
        EventReset(kOverlapped.hEvent);
}

// Transfers complete at start here; the record and its event say so at once.
bool CompleteOverlapped(Overlapped& kOverlapped, std::int64_t iTransferred, int iFd)
{
    if (iTransferred < 0)
    {
        // The failure is kept in the record as well, so FileGetOverlappedResult reports the same
        // code later.
        const std::uint32_t uiError = TransferError(iFd);
        kOverlapped.uiStatus = uiError;
        kOverlapped.uiTransferred = 0;
        return Fail(uiError);
    }
    kOverlapped.uiStatus = ERR_SUCCESS;
    kOverlapped.uiTransferred = static_cast<std::uintptr_t>(iTransferred);
    if (kOverlapped.hEvent)
        EventSet(kOverlapped.hEvent);
    ErrorSetLast(ERR_SUCCESS);
    return true;
}
} // namespace

FileHandle FileOpen(const char* pcName, std::uint32_t uiAccess, std::uint32_t uiShare,
                    std::uint32_t uiDisposition, std::uint32_t uiHints)
{
    // Truncation without write access is refused here, since ftruncate needs a writable
    // descriptor.
    if (uiDisposition < DISPOSITION_CREATE_NEW || uiDisposition > DISPOSITION_TRUNCATE_EXISTING ||
        (uiDisposition == DISPOSITION_TRUNCATE_EXISTING && !(uiAccess & FILE_ACCESS_WRITE)))
        return FailOpen(ERR_INVALID_PARAMETER);

    posix::ResolvedName kName;
    const std::uint32_t uiFound = posix::ResolveName(pcName, kName);
    if (uiFound == ERR_SUCCESS && uiDisposition == DISPOSITION_CREATE_NEW)
        return FailOpen(ERR_FILE_EXISTS);
    if (uiFound == ERR_SUCCESS && S_ISDIR(kName.kStat.st_mode))
        return FailOpen(ERR_ACCESS_DENIED);
    // A missing file is allowed only when the disposition creates one; a missing folder on the way
    // always fails.
    if (uiFound != ERR_SUCCESS && !(uiFound == ERR_FILE_NOT_FOUND && WantsCreate(uiDisposition)))
        return FailOpen(uiFound);

    bool bCreated = false;
    // bMayExist is false only for DISPOSITION_CREATE_NEW, so a file that appeared meanwhile then
    // fails with EEXIST and becomes ERR_FILE_EXISTS.
    const int iFd = OpenDescriptor(kName.kPath, OpenFlags(uiAccess), uiFound != ERR_SUCCESS,
                                   uiDisposition != DISPOSITION_CREATE_NEW, bCreated);
    if (iFd < 0)
        return FailOpen(errno == EEXIST ? ERR_FILE_EXISTS : ErrorFromErrno(errno));

    struct stat kStat;
    // The check is repeated on the descriptor because the name may have changed to a folder since
    // it was resolved.
    if (fstat(iFd, &kStat) != 0 || S_ISDIR(kStat.st_mode))
    {
        Abandon(iFd, kName.kPath, bCreated);
        return FailOpen(ERR_ACCESS_DENIED);
    }
    // Sharing is checked before anything is truncated, so a refused opener destroys nothing.
    const std::uint32_t uiShared = posix::ShareTableAdd(iFd, kStat.st_dev, kStat.st_ino, uiAccess, uiShare);
    if (uiShared != ERR_SUCCESS)
    {
        Abandon(iFd, kName.kPath, bCreated);
        return FailOpen(uiShared);
    }
    // Only a file that existed before is truncated; one this call created is empty already. On
    // failure the share entry goes before the close.
    if (uiFound == ERR_SUCCESS && WantsTruncate(uiDisposition) && ftruncate(iFd, 0) != 0)
    {
        const std::uint32_t uiError = ErrorFromErrno(errno);
        posix::ShareTableRemove(iFd);
        close(iFd);
        return FailOpen(uiError);
    }
    ApplyHints(iFd, uiHints);
    // Like Windows, an open that found an existing file where it could have created one says so.
    ErrorSetLast(uiFound == ERR_SUCCESS && WantsCreate(uiDisposition) ? ERR_ALREADY_EXISTS : ERR_SUCCESS);
    return ToHandle(iFd);
}

bool FileClose(FileHandle hFile)
{
    const int iFd = ToDescriptor(hFile);
    // F_GETFD proves the descriptor is open before its share entry is removed.
    if (iFd < 0 || fcntl(iFd, F_GETFD) == -1)
        return Fail(ERR_INVALID_HANDLE);
    posix::ShareTableRemove(iFd);
    // An interrupted close is not reported as a failure.
    if (close(iFd) != 0 && errno != EINTR)
        return Fail(ErrorFromErrno(errno));
    return true;
}

bool FileRead(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes, std::uint32_t* puiRead)
{
    if (puiRead)
        *puiRead = 0;
    const int iFd = ToDescriptor(hFile);
    // Reads from the current position until the buffer is full or the file ends, so a count below
    // uiBytes means end of file.
    const std::int64_t iRead = ReadFully(iFd, 0, false, pvBuffer, uiBytes);
    if (iRead < 0)
        return FailTransfer(iFd);
    if (puiRead)
        *puiRead = static_cast<std::uint32_t>(iRead);
    ErrorSetLast(ERR_SUCCESS);
    return true;
}

bool FileWrite(FileHandle hFile, const void* pvBuffer, std::uint32_t uiBytes, std::uint32_t* puiWritten)
{
    if (puiWritten)
        *puiWritten = 0;
    const int iFd = ToDescriptor(hFile);
    const std::int64_t iWritten = WriteFully(iFd, 0, false, pvBuffer, uiBytes);
    if (iWritten < 0)
        return FailTransfer(iFd);
    if (puiWritten)
        *puiWritten = static_cast<std::uint32_t>(iWritten);
    ErrorSetLast(ERR_SUCCESS);
    return true;
}

bool FileSeek(FileHandle hFile, std::int64_t iDistance, std::uint32_t uiOrigin, std::int64_t* piNewPosition)
{
    // Indexed by uiOrigin, which is checked against SEEK_ORIGIN_END before use.
    static constexpr int s_aiWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const int iFd = ToDescriptor(hFile);
    if (iFd < 0)
        return Fail(ERR_INVALID_HANDLE);
    if (uiOrigin > SEEK_ORIGIN_END)
        return Fail(ERR_INVALID_PARAMETER);
    const off_t iPosition = lseek(iFd, static_cast<off_t>(iDistance), s_aiWhence[uiOrigin]);
    if (iPosition < 0)
        return Fail(errno == EINVAL ? ERR_NEGATIVE_SEEK : ErrorFromErrno(errno));
    if (piNewPosition)
        *piNewPosition = iPosition;
    return true;
}

bool FileGetSize(FileHandle hFile, std::uint64_t* puiSize)
{
    struct stat kStat;
    // An invalid handle becomes -1, so fstat fails with EBADF.
    if (fstat(ToDescriptor(hFile), &kStat) != 0)
        return Fail(ErrorFromErrno(errno));
    if (puiSize)
        *puiSize = static_cast<std::uint64_t>(kStat.st_size);
    return true;
}

bool FileFlush(FileHandle hFile)
{
    if (fsync(ToDescriptor(hFile)) != 0)
        return Fail(ErrorFromErrno(errno));
    return true;
}

bool FileReadAt(FileHandle hFile, std::uint64_t uiOffset, void* pvBuffer, std::uint32_t uiBytes,
                std::uint32_t* puiRead)
{
    if (puiRead)
        *puiRead = 0;
    const int iFd = ToDescriptor(hFile);
    // Positioned reads neither use nor move the file position.
    const std::int64_t iRead = ReadFully(iFd, uiOffset, true, pvBuffer, uiBytes);
    if (iRead < 0)
        return FailTransfer(iFd);
    if (puiRead)
        *puiRead = static_cast<std::uint32_t>(iRead);
    return true;
}

bool FileWriteAt(FileHandle hFile, std::uint64_t uiOffset, const void* pvBuffer, std::uint32_t uiBytes,
                 std::uint32_t* puiWritten)
{
    if (puiWritten)
        *puiWritten = 0;
    const int iFd = ToDescriptor(hFile);
    const std::int64_t iWritten = WriteFully(iFd, uiOffset, true, pvBuffer, uiBytes);
    if (iWritten < 0)
        return FailTransfer(iFd);
    if (puiWritten)
        *puiWritten = static_cast<std::uint32_t>(iWritten);
    return true;
}

bool OverlappedTransfersAlwaysPossible()
{
    // True because overlapped transfers here run synchronously and cannot be refused for lack of
    // asynchronous support.
    return true;
}

bool FileReadOverlapped(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes, Overlapped& kOverlapped)
{
    StartOverlapped(kOverlapped);
    const int iFd = ToDescriptor(hFile);
    // The offset comes from the Overlapped record, not from the file position.
    const std::int64_t iRead = ReadFully(iFd, OverlappedOffset(kOverlapped), true, pvBuffer, uiBytes);
    return CompleteOverlapped(kOverlapped, iRead, iFd);
}

bool FileWriteOverlapped(FileHandle hFile, const void* pvBuffer, std::uint32_t uiBytes,
                         Overlapped& kOverlapped)
{
    const int iFd = ToDescriptor(hFile);
    const std::int64_t iWritten = WriteFully(iFd, OverlappedOffset(kOverlapped), true, pvBuffer, uiBytes);
    return CompleteOverlapped(kOverlapped, iWritten, iFd);
}

bool FileGetOverlappedResult(FileHandle, Overlapped& kOverlapped, std::uint32_t* puiTransferred, bool bWait)
{
    if (puiTransferred)
        *puiTransferred = 0;
    // A pending record has no result yet: without bWait or an event this reports
    // ERR_IO_INCOMPLETE, otherwise it waits for the event.
    if (kOverlapped.uiStatus == ERR_IO_PENDING)
    {
        if (!bWait || !kOverlapped.hEvent)
            return Fail(ERR_IO_INCOMPLETE);
        // A failed wait returns false with the last error EventWait set.
        if (EventWait(kOverlapped.hEvent, WAIT_FOREVER) != WAIT_RESULT_SIGNALLED)
            return false;
    }
    // The status holds the error that CompleteOverlapped stored for a failed transfer.
    if (kOverlapped.uiStatus != ERR_SUCCESS)
        return Fail(static_cast<std::uint32_t>(kOverlapped.uiStatus));
    if (puiTransferred)
        *puiTransferred = static_cast<std::uint32_t>(kOverlapped.uiTransferred);
    return true;
}
} // namespace korvo::platform

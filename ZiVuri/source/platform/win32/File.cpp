/*
 * Maps the portable file calls onto Win32 handles. Plain reads and writes use the file position.
 * On a handle opened for overlapped transfers they fall back to a positioned transfer at the
 * current position, which is then advanced. The positioned calls save and restore the position
 * under one process-wide mutex. The overlapped start and result calls pass failures at start
 * through the record's status field, marked with FAILED_AT_START.
 */
#include "platform/File.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <cstddef>
#include <mutex>
#include <new>

namespace korvo::platform
{
// ToOverlapped depends on this check, because it reinterprets the caller's record as the system's.
static_assert(sizeof(Overlapped) == sizeof(OVERLAPPED) &&
                  offsetof(Overlapped, uiOffset) == offsetof(OVERLAPPED, Offset) &&
                  offsetof(Overlapped, hEvent) == offsetof(OVERLAPPED, hEvent),
              "the transfer record is the system's");
// FileOpen passes the disposition and sharing values straight to CreateFileA.
static_assert(DISPOSITION_CREATE_NEW == CREATE_NEW && DISPOSITION_TRUNCATE_EXISTING == TRUNCATE_EXISTING &&
                  SHARING_READ == FILE_SHARE_READ && SHARING_WRITE == FILE_SHARE_WRITE &&
                  SHARING_DELETE == FILE_SHARE_DELETE,
              "dispositions and sharing bits are the system's");

namespace
{
// A start that failed leaves no status of the system's in the record; this marks one of ours there (the
// customer bit of a status value, which the system never sets) so that asking for the result reports it.
constexpr std::uintptr_t FAILED_AT_START = 0xE0000000u;

HANDLE ToHandle(FileHandle hFile)
{
    return static_cast<HANDLE>(hFile);
}

OVERLAPPED& ToOverlapped(Overlapped& kOverlapped)
{
    return *reinterpret_cast<OVERLAPPED*>(&kOverlapped);
}

// Returns false so that callers can write return Fail(code).
bool Fail(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return false;
}

// Bits other than read and write are ignored, so a request with neither gives 0 access.
DWORD DesiredAccess(std::uint32_t uiAccess)
{
    DWORD uiDesired = 0;
    if (uiAccess & FILE_ACCESS_READ)
        uiDesired |= GENERIC_READ;
    if (uiAccess & FILE_ACCESS_WRITE)
        uiDesired |= GENERIC_WRITE;
    return uiDesired;
}

// If both hints are set, the sequential hint wins over random access.
DWORD FlagsFromHints(std::uint32_t uiHints)
{
    DWORD uiFlags = FILE_ATTRIBUTE_NORMAL;
    if (uiHints & FILE_HINT_SEQUENTIAL)
        uiFlags |= FILE_FLAG_SEQUENTIAL_SCAN;
    else if (uiHints & FILE_HINT_RANDOM_ACCESS)
        uiFlags |= FILE_FLAG_RANDOM_ACCESS;
    if (uiHints & FILE_HINT_OVERLAPPED)
        uiFlags |= FILE_FLAG_OVERLAPPED;
    return uiFlags;
}

// One transfer at uiOffset through the system's transfer record, waited for. A read that starts at or past
// the end of the file moves nothing and succeeds.
bool TransferAt(HANDLE hFile, std::uint64_t uiOffset, void* pvBuffer, std::uint32_t uiBytes, bool bWrite,
                std::uint32_t* puiDone)
{
    OVERLAPPED kOverlapped = {};
    // A 64-bit offset is split into two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    kOverlapped.Offset = static_cast<DWORD>(uiOffset);
    kOverlapped.OffsetHigh = static_cast<DWORD>(uiOffset >> 32);
    // Its own event, so that the wait sees this transfer and not another one on the same handle.
    kOverlapped.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!kOverlapped.hEvent)
        return false;
    DWORD uiDone = 0;
    BOOL bDone = bWrite ? ::WriteFile(hFile, pvBuffer, uiBytes, &uiDone, &kOverlapped)
                        : ::ReadFile(hFile, pvBuffer, uiBytes, &uiDone, &kOverlapped);
    // A transfer still pending is waited for, so the call returns only after completion.
    if (!bDone && ::GetLastError() == ERR_IO_PENDING)
        bDone = ::GetOverlappedResult(hFile, &kOverlapped, &uiDone, TRUE);
    // The error is captured before CloseHandle, which could overwrite it.
    const DWORD uiError = ::GetLastError();
    ::CloseHandle(kOverlapped.hEvent);
    // A read at or past the end of the file counts as success with 0 bytes moved.
    if (!bDone && !bWrite && uiError == ERR_HANDLE_EOF)
    {
        bDone = TRUE;
        uiDone = 0;
    }
    if (!bDone)
        return Fail(uiError);
    *puiDone = uiDone;
    return true;
}

bool GetPosition(HANDLE hFile, std::int64_t& iPosition)
{
    LARGE_INTEGER kZero = {};
    LARGE_INTEGER kPosition;
    if (!::SetFilePointerEx(hFile, kZero, &kPosition, FILE_CURRENT))
        return false;
    iPosition = kPosition.QuadPart;
    return true;
}

bool SetPosition(HANDLE hFile, std::int64_t iPosition)
{
    LARGE_INTEGER kPosition;
    kPosition.QuadPart = iPosition;
    return ::SetFilePointerEx(hFile, kPosition, nullptr, FILE_BEGIN) != FALSE;
}

// A handle opened for overlapped transfers has no transfers at the file position: they are made positioned
// transfers at the position, which is then advanced.
bool TransferAtPosition(HANDLE hFile, void* pvBuffer, std::uint32_t uiBytes, bool bWrite,
                        std::uint32_t* puiDone)
{
    std::int64_t iPosition = 0;
    std::uint32_t uiDone = 0;
    // Reads the position, transfers there, then advances by the bytes moved: from position 100, a
    // 30-byte read leaves 130. If any step fails, *puiDone is not written.
    if (!GetPosition(hFile, iPosition) ||
        !TransferAt(hFile, static_cast<std::uint64_t>(iPosition), pvBuffer, uiBytes, bWrite, &uiDone) ||
        !SetPosition(hFile, iPosition + uiDone))
        return false;
    *puiDone = uiDone;
    return true;
}

bool Transfer(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes, bool bWrite, std::uint32_t* puiDone)
{
    std::uint32_t uiIgnored = 0;
    // Lets the caller pass null for the count.
    std::uint32_t& uiDone = puiDone ? *puiDone : uiIgnored;
    uiDone = 0;
    DWORD uiMoved = 0;
    const BOOL bDone = bWrite ? ::WriteFile(ToHandle(hFile), pvBuffer, uiBytes, &uiMoved, nullptr)
                              : ::ReadFile(ToHandle(hFile), pvBuffer, uiBytes, &uiMoved, nullptr);
    if (!bDone)
    {
        // Only an invalid-parameter error, which is what such a handle reports here, triggers the
        // fallback. Other failures keep the system's error, and the count stays 0.
        if (::GetLastError() != ERR_INVALID_PARAMETER)
            return false;
        return TransferAtPosition(ToHandle(hFile), pvBuffer, uiBytes, bWrite, &uiDone);
    }
    uiDone = uiMoved;
    // A short write is reported as a full disk, while the count still tells how much was written.
    if (bWrite && uiMoved != uiBytes)
        return Fail(ERR_DISK_FULL);
    return true;
}

// Positioned transfers move the position of a handle without overlapped transfers: it is put back
// afterwards, one transfer at a time (the system runs such a handle's transfers one at a time anyway).
std::mutex& PositionMutex()
{
    // The mutex is built in static storage and never destroyed, so its destructor never runs at
    // program exit.
    alignas(std::mutex) static unsigned char s_aucStorage[sizeof(std::mutex)];
    static std::mutex* s_pkMutex = new (s_aucStorage) std::mutex;
    return *s_pkMutex;
}

bool TransferAtKeepingPosition(FileHandle hFile, std::uint64_t uiOffset, void* pvBuffer,
                               std::uint32_t uiBytes, bool bWrite, std::uint32_t* puiDone)
{
    std::uint32_t uiIgnored = 0;
    std::uint32_t& uiDone = puiDone ? *puiDone : uiIgnored;
    uiDone = 0;
    // A single lock covers the save, transfer and restore for every handle, so no other positioned
    // transfer sees a borrowed position.
    std::lock_guard<std::mutex> kLock(PositionMutex());
    std::int64_t iPosition = 0;
    if (!GetPosition(ToHandle(hFile), iPosition))
        return false;
    const bool bDone = TransferAt(ToHandle(hFile), uiOffset, pvBuffer, uiBytes, bWrite, &uiDone);
    // The error is saved before SetPosition can overwrite it. The result of restoring the position
    // is not checked.
    const DWORD uiError = ::GetLastError();
    SetPosition(ToHandle(hFile), iPosition);
    if (!bDone)
        return Fail(uiError);
    if (bWrite && uiDone != uiBytes)
        return Fail(ERR_DISK_FULL);
    return true;
}

// The start of an overlapped transfer; a read that starts at or past the end completes at once with
// nothing read, and its event is signalled as for any completion.
bool StartOverlapped(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes, bool bWrite,
                     Overlapped& kOverlapped)
{
    OVERLAPPED& kRecord = ToOverlapped(kOverlapped);
    // A null count is passed, so the number of bytes moved is read later from the record.
    const BOOL bDone = bWrite ? ::WriteFile(ToHandle(hFile), pvBuffer, uiBytes, nullptr, &kRecord)
                              : ::ReadFile(ToHandle(hFile), pvBuffer, uiBytes, nullptr, &kRecord);
    if (bDone)
        return true;
    const DWORD uiError = ::GetLastError();
    // Returns false with ERR_IO_PENDING left as the last error: false does not always mean
    // failure, and the caller checks the error.
    if (uiError == ERR_IO_PENDING)
        return false;
    if (!bWrite && uiError == ERR_HANDLE_EOF)
    {
        // Fills the record as a completed read of 0 bytes and signals its event, so that waiters
        // wake as for any completion.
        kOverlapped.uiStatus = 0;
        kOverlapped.uiTransferred = 0;
        if (kOverlapped.hEvent)
            ::SetEvent(kOverlapped.hEvent);
        ::SetLastError(ERR_SUCCESS);
        return true;
    }
    // An error of 5, for example, is stored as status 0xE0000005. FileGetOverlappedResult later
    // masks the mark off and reports 5.
    kOverlapped.uiStatus = FAILED_AT_START | uiError;
    kOverlapped.uiTransferred = 0;
    return Fail(uiError);
}
} // namespace

FileHandle FileOpen(const char* pcName, std::uint32_t uiAccess, std::uint32_t uiShare,
                    std::uint32_t uiDisposition, std::uint32_t uiHints)
{
    // The check relies on the dispositions between DISPOSITION_CREATE_NEW and
    // DISPOSITION_TRUNCATE_EXISTING forming one contiguous range. Truncating also requires write
    // access.
    if (!pcName || uiDisposition < DISPOSITION_CREATE_NEW || uiDisposition > DISPOSITION_TRUNCATE_EXISTING ||
        (uiDisposition == DISPOSITION_TRUNCATE_EXISTING && !(uiAccess & FILE_ACCESS_WRITE)))
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return INVALID_FILE_HANDLE;
    }
    const HANDLE hFile = ::CreateFileA(pcName, DesiredAccess(uiAccess), uiShare, nullptr, uiDisposition,
                                       FlagsFromHints(uiHints), nullptr);
    return hFile == INVALID_HANDLE_VALUE ? INVALID_FILE_HANDLE : static_cast<FileHandle>(hFile);
}

bool FileClose(FileHandle hFile)
{
    // Rejects both the invalid handle value and null.
    if (hFile == INVALID_FILE_HANDLE || !hFile)
        return Fail(ERR_INVALID_HANDLE);
    return ::CloseHandle(ToHandle(hFile)) != FALSE;
}

bool FileRead(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes, std::uint32_t* puiRead)
{
    return Transfer(hFile, pvBuffer, uiBytes, false, puiRead);
}

bool FileWrite(FileHandle hFile, const void* pvBuffer, std::uint32_t uiBytes, std::uint32_t* puiWritten)
{
    // The const_cast lets writes share Transfer: the write path only reads from the buffer.
    return Transfer(hFile, const_cast<void*>(pvBuffer), uiBytes, true, puiWritten);
}

bool FileSeek(FileHandle hFile, std::int64_t iDistance, std::uint32_t uiOrigin, std::int64_t* piNewPosition)
{
    LARGE_INTEGER kDistance;
    kDistance.QuadPart = iDistance;
    LARGE_INTEGER kPosition;
    // The origin goes to the system unchanged, and the new position is optional.
    if (!::SetFilePointerEx(ToHandle(hFile), kDistance, &kPosition, uiOrigin))
        return false;
    if (piNewPosition)
        *piNewPosition = kPosition.QuadPart;
    return true;
}

bool FileGetSize(FileHandle hFile, std::uint64_t* puiSize)
{
    LARGE_INTEGER kSize;
    if (!::GetFileSizeEx(ToHandle(hFile), &kSize))
        return false;
    if (puiSize)
        *puiSize = static_cast<std::uint64_t>(kSize.QuadPart);
    return true;
}

bool FileFlush(FileHandle hFile)
{
    return ::FlushFileBuffers(ToHandle(hFile)) != FALSE;
}

bool FileReadAt(FileHandle hFile, std::uint64_t uiOffset, void* pvBuffer, std::uint32_t uiBytes,
                std::uint32_t* puiRead)
{
    return TransferAtKeepingPosition(hFile, uiOffset, pvBuffer, uiBytes, false, puiRead);
}

bool FileWriteAt(FileHandle hFile, std::uint64_t uiOffset, const void* pvBuffer, std::uint32_t uiBytes,
                 std::uint32_t* puiWritten)
{
    return TransferAtKeepingPosition(hFile, uiOffset, const_cast<void*>(pvBuffer), uiBytes, true, puiWritten);
}

// Overlapped transfers exist from Windows 2000 on; older systems ask the version.
bool OverlappedTransfersAlwaysPossible()
{
    return false;
}

bool FileReadOverlapped(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes, Overlapped& kOverlapped)
{
    return StartOverlapped(hFile, pvBuffer, uiBytes, false, kOverlapped);
}

bool FileWriteOverlapped(FileHandle hFile, const void* pvBuffer, std::uint32_t uiBytes,
                         Overlapped& kOverlapped)
{
    return StartOverlapped(hFile, const_cast<void*>(pvBuffer), uiBytes, true, kOverlapped);
}

bool FileGetOverlappedResult(FileHandle hFile, Overlapped& kOverlapped, std::uint32_t* puiTransferred,
                             bool bWait)
{
    if (puiTransferred)
        *puiTransferred = 0;
    // A start that failed is answered from the record without asking the system.
    if ((kOverlapped.uiStatus & FAILED_AT_START) == FAILED_AT_START)
        return Fail(static_cast<std::uint32_t>(kOverlapped.uiStatus & ~FAILED_AT_START));
    DWORD uiTransferred = 0;
    // Without waiting, a transfer still running makes the system call fail with an incomplete-I/O
    // error, which is passed on.
    if (!::GetOverlappedResult(ToHandle(hFile), &ToOverlapped(kOverlapped), &uiTransferred,
                               bWait ? TRUE : FALSE))
    {
        // An overlapped read that reaches the end of the file counts as success with nothing
        // moved.
        if (::GetLastError() != ERR_HANDLE_EOF)
            return false;
        uiTransferred = 0;
        ::SetLastError(ERR_SUCCESS);
    }
    if (puiTransferred)
        *puiTransferred = uiTransferred;
    return true;
}
} // namespace korvo::platform

#pragma once

#include "Overlapped.h"
#include "platform/TestExport.h"

#include <cstdint>

// Files opened by handle: synchronous reads and writes at the file position, and positioned transfers
// that stand in for overlapped ones. Names are Windows names on every platform ('\' or '/', letter case
// not significant). Every failing call sets the thread's last error (platform/Error.h).
namespace korvo::platform
{
using FileHandle = void*;

// The invalid handle value: all bits set.
inline FileHandle const INVALID_FILE_HANDLE = reinterpret_cast<FileHandle>(~std::uintptr_t{0});

enum FileAccessBits : std::uint32_t
{
    FILE_ACCESS_READ = 1,
    FILE_ACCESS_WRITE = 2,
};

// What other openers of the same file may do while this handle is open.
enum FileShareBits : std::uint32_t
{
    SHARING_NONE = 0,
    SHARING_READ = 1,
    SHARING_WRITE = 2,
    SHARING_DELETE = 4,
};

enum FileDisposition : std::uint32_t
{
    DISPOSITION_CREATE_NEW = 1,        // fails with ERR_FILE_EXISTS when the file exists
    DISPOSITION_CREATE_ALWAYS = 2,     // creates or truncates
    DISPOSITION_OPEN_EXISTING = 3,     // fails when the file does not exist
    DISPOSITION_OPEN_ALWAYS = 4,       // opens or creates
    DISPOSITION_TRUNCATE_EXISTING = 5, // opens and truncates; the file must exist
};

enum FileHintBits : std::uint32_t
{
    FILE_HINT_SEQUENTIAL = 0x1,
    FILE_HINT_RANDOM_ACCESS = 0x2,
    FILE_HINT_OVERLAPPED = 0x100, // the handle will carry overlapped transfers
};

enum SeekOrigin : std::uint32_t
{
    SEEK_ORIGIN_BEGIN = 0,
    SEEK_ORIGIN_CURRENT = 1,
    SEEK_ORIGIN_END = 2,
};

// Opens or creates a file. A folder cannot be opened (ERR_ACCESS_DENIED); an open that conflicts with
// the sharing of a handle already open on the same file fails with ERR_SHARING_VIOLATION. A missing
// parent folder is ERR_PATH_NOT_FOUND, a missing file ERR_FILE_NOT_FOUND. Returns INVALID_FILE_HANDLE
// on failure.
ZIVURI_TEST_API FileHandle FileOpen(const char* pcName, std::uint32_t uiAccess, std::uint32_t uiShare,
                                    std::uint32_t uiDisposition, std::uint32_t uiHints);
ZIVURI_TEST_API bool FileClose(FileHandle hFile);

// Transfers at the file position, which they advance. A read at the end of the file succeeds with fewer
// bytes (possibly none); a write succeeds only when every byte was written.
ZIVURI_TEST_API bool FileRead(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes,
                              std::uint32_t* puiRead);
ZIVURI_TEST_API bool FileWrite(FileHandle hFile, const void* pvBuffer, std::uint32_t uiBytes,
                               std::uint32_t* puiWritten);

// Moves the file position; a position before the start fails with ERR_NEGATIVE_SEEK. piNewPosition
// may be null.
ZIVURI_TEST_API bool FileSeek(FileHandle hFile, std::int64_t iDistance, std::uint32_t uiOrigin,
                              std::int64_t* piNewPosition);
ZIVURI_TEST_API bool FileGetSize(FileHandle hFile, std::uint64_t* puiSize);
ZIVURI_TEST_API bool FileFlush(FileHandle hFile);

// Positioned transfers: neither use nor move the file position, take no lock, and may run on one handle
// from any number of threads at once. A read past the end succeeds with fewer bytes.
ZIVURI_TEST_API bool FileReadAt(FileHandle hFile, std::uint64_t uiOffset, void* pvBuffer,
                                std::uint32_t uiBytes, std::uint32_t* puiRead);
ZIVURI_TEST_API bool FileWriteAt(FileHandle hFile, std::uint64_t uiOffset, const void* pvBuffer,
                                 std::uint32_t uiBytes, std::uint32_t* puiWritten);

// True where overlapped transfers need no check of the system's version (they always work here).
ZIVURI_TEST_API bool OverlappedTransfersAlwaysPossible();

// The record of one overlapped transfer (see Overlapped.h).
using Overlapped = korvo::Overlapped;

// Start a positioned transfer of kOverlapped's offset. True when it completed at once; false with the last
// error ERR_IO_PENDING when it runs on; false with another error when it could not start. Starting
// resets the record's event, which is signalled at completion. Where the
// platform has no overlapped transfers they complete at start, so they never report pending.
ZIVURI_TEST_API bool FileReadOverlapped(FileHandle hFile, void* pvBuffer, std::uint32_t uiBytes,
                                        Overlapped& kOverlapped);
ZIVURI_TEST_API bool FileWriteOverlapped(FileHandle hFile, const void* pvBuffer, std::uint32_t uiBytes,
                                         Overlapped& kOverlapped);

// The outcome of a started transfer: true with the byte count once it has completed; false with
// ERR_IO_INCOMPLETE when it still runs and bWait is false; false with the transfer's error when it failed.
ZIVURI_TEST_API bool FileGetOverlappedResult(FileHandle hFile, Overlapped& kOverlapped,
                                             std::uint32_t* puiTransferred, bool bWait);
} // namespace korvo::platform

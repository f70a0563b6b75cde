#pragma once

#include "ZiVuriExport.h"

#include <cstddef>
#include <cstdint>

// Windows error codes are the error vocabulary of the whole library, on every platform. Every platform
// call that fails sets the calling thread's last error to one of them.
namespace korvo::platform
{
enum ErrorCode : std::uint32_t
{
    ERROR_SUCCESS = 0,
    ERROR_INVALID_FUNCTION = 1,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_TOO_MANY_OPEN_FILES = 4,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_INVALID_DATA = 13,
    ERROR_OUTOFMEMORY = 14,
    ERROR_NOT_SAME_DEVICE = 17,
    ERROR_NO_MORE_FILES = 18,
    ERROR_WRITE_PROTECT = 19,
    ERROR_NOT_READY = 21,
    ERROR_SEEK = 25,
    ERROR_WRITE_FAULT = 29,
    ERROR_READ_FAULT = 30,
    ERROR_GEN_FAILURE = 31,
    ERROR_SHARING_VIOLATION = 32,
    ERROR_LOCK_VIOLATION = 33,
    ERROR_HANDLE_EOF = 38,
    ERROR_HANDLE_DISK_FULL = 39,
    ERROR_NOT_SUPPORTED = 50,
    ERROR_FILE_EXISTS = 80,
    ERROR_CANNOT_MAKE = 82,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_BROKEN_PIPE = 109,
    ERROR_BUFFER_OVERFLOW = 111,
    ERROR_DISK_FULL = 112,
    ERROR_CALL_NOT_IMPLEMENTED = 120,
    ERROR_INSUFFICIENT_BUFFER = 122,
    ERROR_MOD_NOT_FOUND = 126,
    ERROR_INVALID_NAME = 123,
    ERROR_NEGATIVE_SEEK = 131,
    ERROR_DIR_NOT_EMPTY = 145,
    ERROR_BAD_PATHNAME = 161,
    ERROR_BUSY = 170,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_FILENAME_EXCED_RANGE = 206,
    ERROR_NO_DATA = 232,
    ERROR_DIRECTORY = 267,
    ERROR_NOT_OWNER = 288,
    ERROR_TOO_MANY_POSTS = 298,
    ERROR_OPERATION_ABORTED = 995,
    ERROR_IO_INCOMPLETE = 996,
    ERROR_IO_PENDING = 997,
    ERROR_NOACCESS = 998,
    ERROR_NO_UNICODE_TRANSLATION = 1113,
    ERROR_INVALID_WINDOW_HANDLE = 1400,
    ERROR_CANT_RESOLVE_FILENAME = 1921,
    ERROR_TIMEOUT = 1460,
};

// The calling thread's last error (GetLastError / SetLastError).
ZIVURI_API std::uint32_t GetLastError();
ZIVURI_API void SetLastError(std::uint32_t uiError);

// Maps a POSIX errno value to the error code above. ENOENT maps to ERROR_FILE_NOT_FOUND; callers that know
// a parent folder is missing report ERROR_PATH_NOT_FOUND themselves.
ZIVURI_API std::uint32_t ErrorFromErrno(int iErrno);

// Sets the last error from errno and returns it.
ZIVURI_API std::uint32_t SetLastErrorFromErrno();

// Copies the system's text for an error code, as FormatMessage gives it (ends in "\r\n"), bounded to
// uiSize including the terminator. Returns the number of characters copied, 0 when there is no text.
ZIVURI_API std::size_t GetErrorText(std::uint32_t uiError, char* pcBuffer, std::size_t uiSize);
} // namespace korvo::platform

#pragma once

#include "platform/TestExport.h"

#include <cstddef>
#include <cstdint>

// Windows error codes are the error vocabulary of the whole library, on every platform (ERR_X has the value
// of Windows' ERROR_X). Every platform call that fails sets the calling thread's last error to one of them.
//
// Memory running out is a failure like any other, never an exception: a platform call whose allocation
// fails returns its failure with ERR_NOT_ENOUGH_MEMORY (8) as the last error (platform/OutOfMemory.h),
// releasing what it had acquired. Above this layer the library and the engine allocate with nothrow new
// or malloc and test the result; an operation whose allocation fails returns its documented failure (null,
// false, an error value), after Logger::OutOfMemory where the operation reports one. No exception leaves
// the library or the engine.
namespace korvo::platform
{
enum ErrorCode : std::uint32_t
{
    ERR_SUCCESS = 0,
    ERR_INVALID_FUNCTION = 1,
    ERR_FILE_NOT_FOUND = 2,
    ERR_PATH_NOT_FOUND = 3,
    ERR_TOO_MANY_OPEN_FILES = 4,
    ERR_ACCESS_DENIED = 5,
    ERR_INVALID_HANDLE = 6,
    ERR_NOT_ENOUGH_MEMORY = 8,
    ERR_INVALID_DATA = 13,
    ERR_OUTOFMEMORY = 14,
    ERR_NOT_SAME_DEVICE = 17,
    ERR_NO_MORE_FILES = 18,
    ERR_WRITE_PROTECT = 19,
    ERR_NOT_READY = 21,
    ERR_SEEK = 25,
    ERR_WRITE_FAULT = 29,
    ERR_READ_FAULT = 30,
    ERR_GEN_FAILURE = 31,
    ERR_SHARING_VIOLATION = 32,
    ERR_LOCK_VIOLATION = 33,
    ERR_HANDLE_EOF = 38,
    ERR_HANDLE_DISK_FULL = 39,
    ERR_NOT_SUPPORTED = 50,
    ERR_FILE_EXISTS = 80,
    ERR_CANNOT_MAKE = 82,
    ERR_INVALID_PARAMETER = 87,
    ERR_BROKEN_PIPE = 109,
    ERR_BUFFER_OVERFLOW = 111,
    ERR_DISK_FULL = 112,
    ERR_CALL_NOT_IMPLEMENTED = 120,
    ERR_INSUFFICIENT_BUFFER = 122,
    ERR_MOD_NOT_FOUND = 126,
    ERR_INVALID_NAME = 123,
    ERR_NEGATIVE_SEEK = 131,
    ERR_DIR_NOT_EMPTY = 145,
    ERR_BAD_PATHNAME = 161,
    ERR_BUSY = 170,
    ERR_ALREADY_EXISTS = 183,
    ERR_FILENAME_EXCED_RANGE = 206,
    ERR_NO_DATA = 232,
    ERR_DIRECTORY = 267,
    ERR_NOT_OWNER = 288,
    ERR_TOO_MANY_POSTS = 298,
    ERR_OPERATION_ABORTED = 995,
    ERR_IO_INCOMPLETE = 996,
    ERR_IO_PENDING = 997,
    ERR_NOACCESS = 998,
    ERR_NO_UNICODE_TRANSLATION = 1113,
    ERR_INVALID_WINDOW_HANDLE = 1400,
    ERR_CANT_RESOLVE_FILENAME = 1921,
    ERR_TIMEOUT = 1460,
};

// The calling thread's last error.
ZIVURI_TEST_API std::uint32_t ErrorGetLast();
ZIVURI_TEST_API void ErrorSetLast(std::uint32_t uiError);

// Maps a POSIX errno value to the error code above. ENOENT maps to ERR_FILE_NOT_FOUND; callers that know
// a parent folder is missing report ERR_PATH_NOT_FOUND themselves.
ZIVURI_TEST_API std::uint32_t ErrorFromErrno(int iErrno);

// Sets the last error from errno and returns it.
ZIVURI_TEST_API std::uint32_t ErrorSetLastFromErrno();

// Copies the system's text for an error code, as FormatMessage gives it (ends in "\r\n"), bounded to
// uiSize including the terminator. Returns the number of characters copied, 0 when there is no text.
ZIVURI_TEST_API std::size_t ErrorGetText(std::uint32_t uiError, char* pcBuffer, std::size_t uiSize);
} // namespace korvo::platform

#include "platform/Error.h"

#include "platform/ErrorText.h"
#include "platform/win32/WindowsApi.h"

#include <cerrno>
#include <cstring>

namespace korvo::platform
{
std::uint32_t GetLastError()
{
    return ::GetLastError();
}

void SetLastError(std::uint32_t uiError)
{
    ::SetLastError(uiError);
}

// The C runtime's errno values, for the few callers that meet them (standard streams and the like).
std::uint32_t ErrorFromErrno(int iErrno)
{
    switch (iErrno)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ESPIPE:
        return ERROR_SEEK;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENOSYS:
        return ERROR_CALL_NOT_IMPLEMENTED;
    case EFAULT:
        return ERROR_NOACCESS;
    case ESRCH:
        return ERROR_INVALID_HANDLE;
    case EDEADLK:
        return ERROR_LOCK_VIOLATION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

std::uint32_t SetLastErrorFromErrno()
{
    const std::uint32_t uiError = ErrorFromErrno(errno);
    SetLastError(uiError);
    return uiError;
}

std::size_t GetErrorText(std::uint32_t uiError, char* pcBuffer, std::size_t uiSize)
{
    if (!pcBuffer || uiSize == 0)
        return 0;
    pcBuffer[0] = '\0';
    // Known codes read the same as on every other platform, whatever the system's language.
    if (const char* pcKnown = FindKnownErrorText(uiError))
        return CopyErrorText(pcKnown, std::strlen(pcKnown), pcBuffer, uiSize);
    // Asking for the text must not change the error the caller is reporting.
    const DWORD uiSavedError = ::GetLastError();
    char* pcText = nullptr;
    const DWORD uiLength = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        uiError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&pcText), 0, nullptr);
    const std::size_t uiCopied =
        (uiLength > 0 && pcText) ? CopyErrorText(pcText, uiLength, pcBuffer, uiSize) : 0;
    if (pcText)
        ::LocalFree(pcText);
    ::SetLastError(uiSavedError);
    return uiCopied;
}
} // namespace korvo::platform

#include "platform/Error.h"
#include "platform/ErrorText.h"

#include <cerrno>
#include <cstring>

namespace korvo::platform
{
namespace
{
thread_local std::uint32_t t_uiLastError = ERROR_SUCCESS;
} // namespace

std::uint32_t GetLastError()
{
    return t_uiLastError;
}

void SetLastError(std::uint32_t uiError)
{
    t_uiLastError = uiError;
}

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
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ESPIPE:
        return ERROR_SEEK;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENOSYS:
        return ERROR_CALL_NOT_IMPLEMENTED;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EFAULT:
        return ERROR_NOACCESS;
    case ESRCH:
        return ERROR_INVALID_HANDLE;
    case EDEADLK:
        return ERROR_LOCK_VIOLATION;
    case EIO:
        return ERROR_GEN_FAILURE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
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
    const char* pcText = FindKnownErrorText(uiError);
    return pcText ? CopyErrorText(pcText, std::strlen(pcText), pcBuffer, uiSize) : 0;
}
} // namespace korvo::platform

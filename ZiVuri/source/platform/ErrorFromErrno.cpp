#include "platform/Error.h"

#include <cerrno>

namespace korvo::platform
{
// The C library's errno values as the library's error codes. Every platform meets them: POSIX for all of
// its calls, Windows for the few C runtime ones (standard streams and the like), whose runtime lacks some
// of the values.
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
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return ERROR_SHARING_VIOLATION;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ESPIPE:
        return ERROR_SEEK;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENOSYS:
        return ERROR_CALL_NOT_IMPLEMENTED;
#ifdef ENOTSUP
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
#endif
    case EFAULT:
        return ERROR_NOACCESS;
    case ESRCH:
        return ERROR_INVALID_HANDLE;
    case EDEADLK:
        return ERROR_LOCK_VIOLATION;
#ifdef ELOOP
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
#endif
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
} // namespace korvo::platform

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
        return ERR_SUCCESS;
    case ENOENT:
        return ERR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERR_ACCESS_DENIED;
    case EBADF:
        return ERR_INVALID_HANDLE;
    case ENOMEM:
        return ERR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERR_TOO_MANY_OPEN_FILES;
    case EEXIST:
        return ERR_ALREADY_EXISTS;
    case EINVAL:
        return ERR_INVALID_PARAMETER;
    case ENOSPC:
        return ERR_DISK_FULL;
    case ENAMETOOLONG:
        return ERR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERR_DIR_NOT_EMPTY;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return ERR_SHARING_VIOLATION;
    case EXDEV:
        return ERR_NOT_SAME_DEVICE;
    case ESPIPE:
        return ERR_SEEK;
    case EPIPE:
        return ERR_BROKEN_PIPE;
    case ENOSYS:
        return ERR_CALL_NOT_IMPLEMENTED;
#ifdef ENOTSUP
    case ENOTSUP:
        return ERR_NOT_SUPPORTED;
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT:
        return ERR_TIMEOUT;
#endif
    case EFAULT:
        return ERR_NOACCESS;
    case ESRCH:
        return ERR_INVALID_HANDLE;
    case EDEADLK:
        return ERR_LOCK_VIOLATION;
#ifdef ELOOP
    case ELOOP:
        return ERR_CANT_RESOLVE_FILENAME;
#endif
    default:
        return ERR_GEN_FAILURE;
    }
}

std::uint32_t ErrorSetLastFromErrno()
{
    const std::uint32_t uiError = ErrorFromErrno(errno);
    ErrorSetLast(uiError);
    return uiError;
}
} // namespace korvo::platform

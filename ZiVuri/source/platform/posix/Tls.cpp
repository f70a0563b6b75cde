#include "platform/Tls.h"

#include "platform/Error.h"

#include <cerrno>
#include <pthread.h>

namespace korvo::platform
{
static_assert(sizeof(pthread_key_t) <= sizeof(std::uint32_t), "slot numbers are 32-bit");

std::uint32_t TlsAlloc(TlsDestructor pfnDestructor)
{
    pthread_key_t kKey;
    const int iResult = pthread_key_create(&kKey, pfnDestructor);
    if (iResult != 0)
    {
        SetLastError(iResult == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromErrno(iResult));
        return TLS_OUT_OF_INDEXES;
    }
    if (static_cast<std::uint32_t>(kKey) == TLS_OUT_OF_INDEXES)
    {
        pthread_key_delete(kKey);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return TLS_OUT_OF_INDEXES;
    }
    return static_cast<std::uint32_t>(kKey);
}

bool TlsFree(std::uint32_t uiIndex)
{
    if (uiIndex == TLS_OUT_OF_INDEXES || pthread_key_delete(static_cast<pthread_key_t>(uiIndex)) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

void* TlsGetValue(std::uint32_t uiIndex)
{
    if (uiIndex == TLS_OUT_OF_INDEXES)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pthread_getspecific(static_cast<pthread_key_t>(uiIndex));
}

bool TlsSetValue(std::uint32_t uiIndex, void* pvValue)
{
    if (uiIndex == TLS_OUT_OF_INDEXES)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const int iResult = pthread_setspecific(static_cast<pthread_key_t>(uiIndex), pvValue);
    if (iResult != 0)
    {
        SetLastError(iResult == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

bool TlsThreadsAreAnnounced()
{
    return false;
}
} // namespace korvo::platform

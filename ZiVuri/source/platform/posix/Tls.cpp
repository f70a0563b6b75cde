/*
 * Maps thread-local slots onto pthread keys: each slot number is the key's value cast to 32 bits,
 * and TLS_NO_SLOT is reserved in every call as the mark of failure, so a key with that value is
 * never handed out.
 */
#include "platform/Tls.h"

#include "platform/Error.h"

#include <cerrno>
#include <pthread.h>

namespace korvo::platform
{
// Slot numbers go to pthread_key_t and back by a cast, so the key must fit in 32 bits without
// loss.
static_assert(sizeof(pthread_key_t) <= sizeof(std::uint32_t), "slot numbers are 32-bit");

std::uint32_t TlsSlotAlloc(TlsDestructor pfnDestructor)
{
    pthread_key_t kKey;
    const int iResult = pthread_key_create(&kKey, pfnDestructor);
    if (iResult != 0)
    {
        ErrorSetLast(iResult == EAGAIN ? ERR_NOT_ENOUGH_MEMORY : ErrorFromErrno(iResult));
        return TLS_NO_SLOT;
    }
    // A key equal to TLS_NO_SLOT would look like a failed allocation to the caller, so it is given
    // back and the call fails.
    if (static_cast<std::uint32_t>(kKey) == TLS_NO_SLOT)
    {
        pthread_key_delete(kKey);
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
        return TLS_NO_SLOT;
    }
    return static_cast<std::uint32_t>(kKey);
}

bool TlsSlotFree(std::uint32_t uiIndex)
{
    // Any error from pthread_key_delete is reported as an invalid parameter.
    if (uiIndex == TLS_NO_SLOT || pthread_key_delete(static_cast<pthread_key_t>(uiIndex)) != 0)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

void* TlsSlotGet(std::uint32_t uiIndex)
{
    if (uiIndex == TLS_NO_SLOT)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    // pthread_getspecific reports no errors: a slot never set on this thread gives null, and the
    // last error is left unchanged.
    return pthread_getspecific(static_cast<pthread_key_t>(uiIndex));
}

bool TlsSlotSet(std::uint32_t uiIndex, void* pvValue)
{
    if (uiIndex == TLS_NO_SLOT)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    const int iResult = pthread_setspecific(static_cast<pthread_key_t>(uiIndex), pvValue);
    if (iResult != 0)
    {
        ErrorSetLast(iResult == EINVAL ? ERR_INVALID_PARAMETER : ERR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

bool TlsThreadsAreAnnounced()
{
    return false;
}
} // namespace korvo::platform

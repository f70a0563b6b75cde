#include "platform/Tls.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
// Windows calls no destructor when a thread ends; the library's thread-detach step frees what it stored.
std::uint32_t TlsSlotAlloc(TlsDestructor)
{
    return ::TlsAlloc();
}

bool TlsSlotFree(std::uint32_t uiIndex)
{
    return ::TlsFree(uiIndex) != FALSE;
}

void* TlsSlotGet(std::uint32_t uiIndex)
{
    if (uiIndex == TLS_NO_SLOT)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    return ::TlsGetValue(uiIndex);
}

bool TlsSlotSet(std::uint32_t uiIndex, void* pvValue)
{
    return ::TlsSetValue(uiIndex, pvValue) != FALSE;
}

bool TlsThreadsAreAnnounced()
{
    return true;
}
} // namespace korvo::platform

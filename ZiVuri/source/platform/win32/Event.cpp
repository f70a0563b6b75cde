/*
 * Thin wrappers over unnamed Win32 event objects. None of them sets an error itself: failures
 * leave the system's last error. EventWait returns the raw WaitForSingleObject result.
 */
#include "platform/Event.h"
#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
EventHandle EventCreate(bool bManualReset, bool bInitiallySignalled)
{
    return ::CreateEventA(nullptr, bManualReset ? TRUE : FALSE, bInitiallySignalled ? TRUE : FALSE, nullptr);
}

bool EventClose(EventHandle hEvent)
{
    return ::CloseHandle(hEvent) != FALSE;
}

bool EventSet(EventHandle hEvent)
{
    return ::SetEvent(hEvent) != FALSE;
}

bool EventReset(EventHandle hEvent)
{
    return ::ResetEvent(hEvent) != FALSE;
}

std::uint32_t EventWait(EventHandle hEvent, std::uint32_t uiMilliseconds)
{
    return ::WaitForSingleObject(hEvent, uiMilliseconds);
}
} // namespace korvo::platform

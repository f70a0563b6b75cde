#include "platform/Window.h"

#include "platform/Error.h"

#include <atomic>

namespace korvo::platform
{
namespace
{
std::atomic<ClientRectProvider> s_pfnClientRectProvider{nullptr};
} // namespace

void SetClientRectProvider(ClientRectProvider pfnProvider)
{
    s_pfnClientRectProvider.store(pfnProvider, std::memory_order_release);
}

ClientRectProvider GetClientRectProvider()
{
    return s_pfnClientRectProvider.load(std::memory_order_acquire);
}

bool GetClientRect(HWND hWnd, RECT& kClientRect)
{
    const ClientRectProvider pfnProvider = GetClientRectProvider();
    if (!pfnProvider)
    {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    RECT kAnswer = kClientRect;
    if (!pfnProvider(hWnd, kAnswer))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    kClientRect = kAnswer;
    return true;
}
} // namespace korvo::platform

#include "platform/Window.h"

#include "platform/Error.h"

#include <atomic>

namespace korvo::platform
{
namespace
{
std::atomic<ClientRectProvider> s_pfnClientRectProvider{nullptr};
} // namespace

void WindowSetClientRectProvider(ClientRectProvider pfnProvider)
{
    s_pfnClientRectProvider.store(pfnProvider, std::memory_order_release);
}

ClientRectProvider WindowGetClientRectProvider()
{
    return s_pfnClientRectProvider.load(std::memory_order_acquire);
}

bool WindowClientRect(HWND hWnd, RECT& kClientRect)
{
    const ClientRectProvider pfnProvider = WindowGetClientRectProvider();
    if (!pfnProvider)
    {
        ErrorSetLast(ERR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    RECT kAnswer = kClientRect;
    if (!pfnProvider(hWnd, kAnswer))
    {
        ErrorSetLast(ERR_INVALID_WINDOW_HANDLE);
        return false;
    }
    kClientRect = kAnswer;
    return true;
}
} // namespace korvo::platform

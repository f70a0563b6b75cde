#include "platform/Window.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <atomic>

namespace korvo::platform
{
namespace
{
std::atomic<ClientRectProvider> s_pfnClientRectProvider{nullptr};
} // namespace

// Kept for hosts that register one on every platform; Windows answers for its windows itself.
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
    ::RECT kAnswer;
    if (!::GetClientRect(reinterpret_cast<::HWND>(hWnd), &kAnswer))
        return false;
    kClientRect.left = kAnswer.left;
    kClientRect.top = kAnswer.top;
    kClientRect.right = kAnswer.right;
    kClientRect.bottom = kAnswer.bottom;
    return true;
}
} // namespace korvo::platform

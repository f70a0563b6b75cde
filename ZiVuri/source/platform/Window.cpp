#include "platform/Window.h"

#include <atomic>

// The provider is the same on every platform; only the question to the system differs.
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
} // namespace korvo::platform

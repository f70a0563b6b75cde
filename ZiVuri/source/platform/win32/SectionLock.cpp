#include "platform/SectionLock.h"

#include "platform/win32/WindowsApi.h"

#include <new>

namespace korvo::platform
{
// An auto-reset event keeps a wake that finds no thread asleep until the next one comes to sleep, so a
// wake cannot fall between a waiter's look and its sleep; that thread then only looks again.
struct SectionLock
{
    HANDLE m_hWoken = nullptr;
};

SectionLock* SectionLockCreate()
{
    SectionLock* pkLock = new (std::nothrow) SectionLock;
    if (!pkLock)
        return nullptr;
    pkLock->m_hWoken = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!pkLock->m_hWoken)
    {
        delete pkLock;
        return nullptr;
    }
    return pkLock;
}

void SectionLockWait(SectionLock* pkLock, const std::atomic<std::uint32_t>& kOwner, std::uint32_t uiSeen)
{
    if (kOwner.load(std::memory_order_seq_cst) == uiSeen)
        ::WaitForSingleObject(pkLock->m_hWoken, INFINITE);
}

void SectionLockWake(SectionLock* pkLock)
{
    ::SetEvent(pkLock->m_hWoken);
}

void SectionLockDestroy(SectionLock* pkLock, bool bInUse)
{
    if (!bInUse)
        ::CloseHandle(pkLock->m_hWoken);
    delete pkLock;
}
} // namespace korvo::platform

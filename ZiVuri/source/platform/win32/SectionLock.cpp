#include "platform/SectionLock.h"

#include "platform/win32/WindowsApi.h"

#include <new>

namespace korvo::platform
{
// The system's critical section, entered once at a time: the shared half keeps the depth.
struct SectionLock
{
    CRITICAL_SECTION m_kSection;
};

SectionLock* SectionLockCreate()
{
    SectionLock* pkLock = new (std::nothrow) SectionLock;
    if (pkLock)
        ::InitializeCriticalSection(&pkLock->m_kSection);
    return pkLock;
}

void SectionLockAcquire(SectionLock* pkLock)
{
    ::EnterCriticalSection(&pkLock->m_kSection);
}

bool SectionLockTryAcquire(SectionLock* pkLock)
{
    return ::TryEnterCriticalSection(&pkLock->m_kSection) != FALSE;
}

void SectionLockRelease(SectionLock* pkLock)
{
    ::LeaveCriticalSection(&pkLock->m_kSection);
}

void SectionLockDestroy(SectionLock* pkLock)
{
    if (::TryEnterCriticalSection(&pkLock->m_kSection))
    {
        ::LeaveCriticalSection(&pkLock->m_kSection);
        ::DeleteCriticalSection(&pkLock->m_kSection);
    }
    delete pkLock;
}
} // namespace korvo::platform

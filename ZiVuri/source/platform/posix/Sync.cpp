#include "platform/Sync.h"

#include "platform/Error.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <pthread.h>

namespace korvo::platform
{
namespace
{
// A plain mutex plus the owner and the depth, so that recursion, ownership and the delete rules do
// not depend on what the system's recursive mutex reveals. Only the owner changes m_uiDepth.
struct CriticalSectionRecord
{
    pthread_mutex_t m_kMutex = PTHREAD_MUTEX_INITIALIZER;
    std::atomic<std::uint32_t> m_uiOwner{0};
    std::uint32_t m_uiDepth = 0;
};

CriticalSectionRecord* AsRecord(void* pvSection)
{
    return static_cast<CriticalSectionRecord*>(pvSection);
}

bool IsOwnedByCaller(const CriticalSectionRecord& kRecord)
{
    return kRecord.m_uiOwner.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

void TakeOwnership(CriticalSectionRecord& kRecord)
{
    kRecord.m_uiOwner.store(GetCurrentThreadId(), std::memory_order_relaxed);
    kRecord.m_uiDepth = 1;
}
} // namespace

void* CreateCriticalSection()
{
    CriticalSectionRecord* pkRecord = new (std::nothrow) CriticalSectionRecord;
    if (!pkRecord)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return pkRecord;
}

void EnterCriticalSection(void* pvSection)
{
    CriticalSectionRecord& kRecord = *AsRecord(pvSection);
    if (IsOwnedByCaller(kRecord))
    {
        ++kRecord.m_uiDepth;
        return;
    }
    pthread_mutex_lock(&kRecord.m_kMutex);
    TakeOwnership(kRecord);
}

void LeaveCriticalSection(void* pvSection)
{
    CriticalSectionRecord& kRecord = *AsRecord(pvSection);
    if (!IsOwnedByCaller(kRecord))
        return;
    if (--kRecord.m_uiDepth == 0)
    {
        kRecord.m_uiOwner.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&kRecord.m_kMutex);
    }
}

bool TryEnterCriticalSection(void* pvSection)
{
    CriticalSectionRecord& kRecord = *AsRecord(pvSection);
    if (IsOwnedByCaller(kRecord))
    {
        ++kRecord.m_uiDepth;
        return true;
    }
    if (pthread_mutex_trylock(&kRecord.m_kMutex) != 0)
        return false;
    TakeOwnership(kRecord);
    return true;
}

void DeleteCriticalSection(void* pvSection)
{
    CriticalSectionRecord* pkRecord = AsRecord(pvSection);
    if (!pkRecord)
        return;
    if (IsOwnedByCaller(*pkRecord))
    {
        pkRecord->m_uiDepth = 1;
        LeaveCriticalSection(pkRecord);
    }
    // Destroying a mutex another thread holds is undefined; its memory is all we give back then.
    if (pthread_mutex_trylock(&pkRecord->m_kMutex) == 0)
    {
        pthread_mutex_unlock(&pkRecord->m_kMutex);
        pthread_mutex_destroy(&pkRecord->m_kMutex);
    }
    delete pkRecord;
}
} // namespace korvo::platform

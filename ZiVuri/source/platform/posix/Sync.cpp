#include "platform/Sync.h"

#include "platform/Error.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <pthread.h>

namespace korvo::platform
{
// A plain mutex plus the owner and the depth, so that recursion, ownership and the delete rules do
// not depend on what the system's recursive mutex reveals. Only the owner changes m_uiDepth.
struct SectionRecord
{
    pthread_mutex_t m_kMutex = PTHREAD_MUTEX_INITIALIZER;
    std::atomic<std::uint32_t> m_uiOwner{0};
    std::uint32_t m_uiDepth = 0;
};

namespace
{
bool IsOwnedByCaller(const SectionRecord& kRecord)
{
    return kRecord.m_uiOwner.load(std::memory_order_relaxed) == ThreadCurrentId();
}

void TakeOwnership(SectionRecord& kRecord)
{
    kRecord.m_uiOwner.store(ThreadCurrentId(), std::memory_order_relaxed);
    kRecord.m_uiDepth = 1;
}
} // namespace

SectionHandle SectionCreate()
{
    SectionRecord* pkRecord = new (std::nothrow) SectionRecord;
    if (!pkRecord)
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
    return pkRecord;
}

void SectionEnter(SectionHandle hSection)
{
    SectionRecord& kRecord = *hSection;
    if (IsOwnedByCaller(kRecord))
    {
        ++kRecord.m_uiDepth;
        return;
    }
    pthread_mutex_lock(&kRecord.m_kMutex);
    TakeOwnership(kRecord);
}

void SectionLeave(SectionHandle hSection)
{
    SectionRecord& kRecord = *hSection;
    if (!IsOwnedByCaller(kRecord))
        return;
    if (--kRecord.m_uiDepth == 0)
    {
        kRecord.m_uiOwner.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&kRecord.m_kMutex);
    }
}

bool SectionTryEnter(SectionHandle hSection)
{
    SectionRecord& kRecord = *hSection;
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

void SectionDelete(SectionHandle hSection)
{
    SectionRecord* pkRecord = hSection;
    if (!pkRecord)
        return;
    if (IsOwnedByCaller(*pkRecord))
    {
        pkRecord->m_uiDepth = 1;
        SectionLeave(pkRecord);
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

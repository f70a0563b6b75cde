#include "platform/Sync.h"

#include "platform/Error.h"
#include "platform/SectionLock.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace korvo::platform
{
// A plain lock plus the owner and the depth, so that recursion, ownership and the delete rules do not
// depend on what the system's own recursive locks reveal. Only the owner writes its own id into m_uiOwner
// and changes m_uiDepth, so a thread that reads its own id there owns the section.
struct SectionRecord
{
    SectionLock* m_pkLock = nullptr;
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
    if (pkRecord)
        pkRecord->m_pkLock = SectionLockCreate();
    if (!pkRecord || !pkRecord->m_pkLock)
    {
        delete pkRecord;
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return pkRecord;
}

void SectionEnter(SectionHandle hSection)
{
    if (IsOwnedByCaller(*hSection))
    {
        ++hSection->m_uiDepth;
        return;
    }
    SectionLockAcquire(hSection->m_pkLock);
    TakeOwnership(*hSection);
}

void SectionLeave(SectionHandle hSection)
{
    if (!IsOwnedByCaller(*hSection))
        return;
    if (--hSection->m_uiDepth == 0)
    {
        hSection->m_uiOwner.store(0, std::memory_order_relaxed);
        SectionLockRelease(hSection->m_pkLock);
    }
}

bool SectionTryEnter(SectionHandle hSection)
{
    if (IsOwnedByCaller(*hSection))
    {
        ++hSection->m_uiDepth;
        return true;
    }
    if (!SectionLockTryAcquire(hSection->m_pkLock))
        return false;
    TakeOwnership(*hSection);
    return true;
}

void SectionDelete(SectionHandle hSection)
{
    if (!hSection)
        return;
    if (IsOwnedByCaller(*hSection))
    {
        hSection->m_uiDepth = 1;
        SectionLeave(hSection);
    }
    SectionLockDestroy(hSection->m_pkLock);
    delete hSection;
}
} // namespace korvo::platform

#include "platform/Sync.h"

#include "platform/Error.h"
#include "platform/SectionLock.h"
#include "platform/SectionRecord.h"

#include <new>

namespace korvo::platform
{
// A waiter sleeps only while the owner word holds an owner with SECTION_SLEEPERS set, and that owner's
// last leave finds the mark (its swap from its bare id fails on it), clears the word and wakes one
// sleeper. The mark comes before that leave in the word's order, so the leave never misses it; the
// clearing comes before the wake and SectionLockWait's look at the word before its sleep, all sequentially
// consistent, so the waiter either sees the word changed or is asleep when the wake comes. Every leave
// clears the mark: a woken waiter that finds the section taken again sets it anew before it sleeps, and
// one that takes the section sets it, as others may still sleep, and wakes the next as it leaves. One
// wake per leave: no herd.
// No spinning first: a waiter that spins takes the section as soon as it is free, and threads that take
// it often then hand it to each other every time, moving its memory between cores each time, many times
// slower than letting the owner go on while the waiter sleeps.
void SectionRecordWaitAndEnter(SectionRecord& kRecord, std::uint32_t uiCaller)
{
    // Once it has slept, a waiter may be the one woken for others still asleep: it keeps the mark.
    std::uint32_t uiMark = 0;
    for (;;)
    {
        std::uint32_t uiWord = kRecord.m_uiOwner.load(std::memory_order_relaxed);
        if (uiWord == 0)
        {
            if (SectionRecordTakeFree(kRecord, uiCaller | uiMark, uiWord))
                return;
            continue;
        }
        if (!(uiWord & SECTION_SLEEPERS) &&
            !kRecord.m_uiOwner.compare_exchange_strong(uiWord, uiWord | SECTION_SLEEPERS,
                                                       std::memory_order_seq_cst, std::memory_order_relaxed))
            continue;
        SectionLockWait(kRecord.m_pkLock, kRecord.m_uiOwner, uiWord | SECTION_SLEEPERS);
        uiMark = SECTION_SLEEPERS;
    }
}

void SectionRecordWakeOne(SectionRecord& kRecord)
{
    SectionLockWake(kRecord.m_pkLock);
}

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
    SectionRecordEnter(*hSection);
}

void SectionLeave(SectionHandle hSection)
{
    SectionRecordLeave(*hSection);
}

bool SectionTryEnter(SectionHandle hSection)
{
    return SectionRecordTryEnter(*hSection);
}

void SectionDelete(SectionHandle hSection)
{
    if (!hSection)
        return;
    if (SectionRecordIsOwner(*hSection, CurrentThreadId()))
    {
        SectionRecordSetDepth(*hSection, 1);
        SectionRecordLeave(*hSection);
    }
    SectionLockDestroy(hSection->m_pkLock, hSection->m_uiOwner.load(std::memory_order_acquire) != 0);
    delete hSection;
}
} // namespace korvo::platform

#include "platform/Sync.h"

#include "platform/Error.h"
#include "platform/SectionLock.h"
#include "platform/SectionRecord.h"

#include <new>

namespace korvo::platform
{
namespace
{
// Looks at the owner word this often before sleeping: a section is mostly held for a few instructions,
// far less than a sleep and a wake cost.
constexpr int SPIN_LOOKS = 100;

void CpuRelax()
{
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

bool SpinAndEnter(SectionRecord& kRecord, std::uint32_t uiCaller)
{
    for (int i = 0; i < SPIN_LOOKS; ++i)
    {
        CpuRelax();
        if (kRecord.m_uiOwner.load(std::memory_order_relaxed) == 0 &&
            SectionRecordTakeFree(kRecord, uiCaller))
            return true;
    }
    return false;
}
} // namespace

// A waiter sleeps only while the owner word holds an owner with SECTION_SLEEPERS set, and that owner's
// leaving clears the word with one exchange that returns the mark, so it wakes one sleeper. The mark comes
// before the exchange in the word's order, so no leaving misses it; the exchange comes before the wake and
// SectionLockWait's look at the word before its sleep, all sequentially consistent, so the waiter either
// sees the word changed or is asleep when the wake comes. Every leaving clears the mark: a woken waiter
// that finds the section taken again sets it anew before it sleeps, and one that takes the section keeps
// it, as others may still sleep, and wakes the next as it leaves. One wake per leaving: no herd.
void SectionRecordWaitAndEnter(SectionRecord& kRecord, std::uint32_t uiCaller)
{
    if (SpinAndEnter(kRecord, uiCaller))
        return;
    for (;;)
    {
        std::uint32_t uiWord = kRecord.m_uiOwner.load(std::memory_order_relaxed);
        if (uiWord == 0)
        {
            if (SectionRecordTakeFree(kRecord, uiCaller | SECTION_SLEEPERS))
                return;
            continue;
        }
        if (!(uiWord & SECTION_SLEEPERS) &&
            !kRecord.m_uiOwner.compare_exchange_strong(uiWord, uiWord | SECTION_SLEEPERS,
                                                       std::memory_order_seq_cst, std::memory_order_relaxed))
            continue;
        SectionLockWait(kRecord.m_pkLock, kRecord.m_uiOwner, uiWord | SECTION_SLEEPERS);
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
        hSection->m_uiDepth = 1;
        SectionRecordLeave(*hSection);
    }
    SectionLockDestroy(hSection->m_pkLock, hSection->m_uiOwner.load(std::memory_order_acquire) != 0);
    delete hSection;
}
} // namespace korvo::platform

#pragma once

#include "platform/CurrentThread.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdint>

// The record behind a critical section and its uncontended paths, inline so that the library's own
// callers reach them without a call: taking a free section is one compare-and-swap of the owner word,
// entering again one look at it, leaving one exchange. Only a thread that finds the section taken goes
// out of line, to spin briefly and then sleep in the platform's SectionLock.
namespace korvo::platform
{
struct SectionLock;

// Set in the owner word beside the owner's id while other threads may sleep waiting for the section: the
// owner then wakes one as it leaves. Thread ids stay below it on both platforms.
constexpr std::uint32_t SECTION_SLEEPERS = 0x80000000u;

struct SectionRecord
{
    // The owner's thread id, with SECTION_SLEEPERS; 0 while free. Only the owner writes its own id here,
    // so a thread that reads its own id owns the section.
    std::atomic<std::uint32_t> m_uiOwner{0};
    // Entries not yet left; only the owner touches it.
    std::uint32_t m_uiDepth = 0;
    SectionLock* m_pkLock = nullptr;
};

// The contended halves (Sync.cpp).
void SectionRecordWaitAndEnter(SectionRecord& kRecord, std::uint32_t uiCaller);
void SectionRecordWakeOne(SectionRecord& kRecord);

inline bool SectionRecordIsOwner(const SectionRecord& kRecord, std::uint32_t uiCaller)
{
    return (kRecord.m_uiOwner.load(std::memory_order_relaxed) & ~SECTION_SLEEPERS) == uiCaller;
}

// The owner enters again by a look at the word, without a locked instruction.
inline bool SectionRecordEnterAgain(SectionRecord& kRecord, std::uint32_t uiCaller)
{
    if (!SectionRecordIsOwner(kRecord, uiCaller))
        return false;
    ++kRecord.m_uiDepth;
    return true;
}

inline bool SectionRecordTakeFree(SectionRecord& kRecord, std::uint32_t uiOwnerWord)
{
    std::uint32_t uiFree = 0;
    if (!kRecord.m_uiOwner.compare_exchange_strong(uiFree, uiOwnerWord, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
        return false;
    kRecord.m_uiDepth = 1;
    return true;
}

// Enters a free section or one the caller owns; false when another thread holds it.
inline bool SectionRecordTryEnter(SectionRecord& kRecord)
{
    const std::uint32_t uiCaller = CurrentThreadId();
    return SectionRecordEnterAgain(kRecord, uiCaller) || SectionRecordTakeFree(kRecord, uiCaller);
}

inline void SectionRecordEnter(SectionRecord& kRecord)
{
    const std::uint32_t uiCaller = CurrentThreadId();
    if (!SectionRecordEnterAgain(kRecord, uiCaller) && !SectionRecordTakeFree(kRecord, uiCaller))
        SectionRecordWaitAndEnter(kRecord, uiCaller);
}

// Does nothing when the caller does not own the section.
inline void SectionRecordLeave(SectionRecord& kRecord)
{
    if (!SectionRecordIsOwner(kRecord, CurrentThreadId()) || --kRecord.m_uiDepth != 0)
        return;
    // Sequentially consistent, for the wake that may follow (Sync.cpp); on x86 any exchange is.
    if (kRecord.m_uiOwner.exchange(0, std::memory_order_seq_cst) & SECTION_SLEEPERS)
        SectionRecordWakeOne(kRecord);
}
} // namespace korvo::platform

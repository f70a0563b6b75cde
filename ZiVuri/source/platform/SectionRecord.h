#pragma once

#include "platform/CurrentThread.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdint>

// The record behind a critical section and its uncontended paths, inline so that the library's own
// callers reach them without a call: taking a free section is one compare-and-swap of the owner word, and
// so is the last leave. Only a thread that finds the section taken goes out of line, to sleep in the
// platform's SectionLock.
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
    // Entries not yet left; only the owner changes it, and it stays 1 once the section is left. Others
    // may read it (SectionRecordLeave), hence atomic, but nothing is ordered by it.
    std::atomic<std::uint32_t> m_uiDepth{0};
    SectionLock* m_pkLock = nullptr;
};

// The contended halves (Sync.cpp).
void SectionRecordWaitAndEnter(SectionRecord& kRecord, std::uint32_t uiCaller);
void SectionRecordWakeOne(SectionRecord& kRecord);

inline bool SectionRecordIsOwner(const SectionRecord& kRecord, std::uint32_t uiCaller)
{
    return (kRecord.m_uiOwner.load(std::memory_order_relaxed) & ~SECTION_SLEEPERS) == uiCaller;
}

inline void SectionRecordSetDepth(SectionRecord& kRecord, std::uint32_t uiDepth)
{
    kRecord.m_uiDepth.store(uiDepth, std::memory_order_relaxed);
}

inline std::uint32_t SectionRecordDepth(const SectionRecord& kRecord)
{
    return kRecord.m_uiDepth.load(std::memory_order_relaxed);
}

// Takes a free section with one compare-and-swap; uiOwnerWord is the caller's id, with the mark when
// other threads may sleep. On failure uiSeen holds the owner word found.
inline bool SectionRecordTakeFree(SectionRecord& kRecord, std::uint32_t uiOwnerWord, std::uint32_t& uiSeen)
{
    uiSeen = 0;
    if (!kRecord.m_uiOwner.compare_exchange_strong(uiSeen, uiOwnerWord, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
        return false;
    SectionRecordSetDepth(kRecord, 1);
    return true;
}

// A free section is taken at once; the owner finds its own id in the word the failed swap returns and
// enters again without another look. False when another thread holds the section.
inline bool SectionRecordTryEnterAs(SectionRecord& kRecord, std::uint32_t uiCaller)
{
    std::uint32_t uiSeen = 0;
    if (SectionRecordTakeFree(kRecord, uiCaller, uiSeen))
        return true;
    if ((uiSeen & ~SECTION_SLEEPERS) != uiCaller)
        return false;
    SectionRecordSetDepth(kRecord, SectionRecordDepth(kRecord) + 1);
    return true;
}

// Enters a free section or one the caller owns; false when another thread holds it.
inline bool SectionRecordTryEnter(SectionRecord& kRecord)
{
    return SectionRecordTryEnterAs(kRecord, CurrentThreadId());
}

inline void SectionRecordEnter(SectionRecord& kRecord)
{
    const std::uint32_t uiCaller = CurrentThreadId();
    if (!SectionRecordTryEnterAs(kRecord, uiCaller))
        SectionRecordWaitAndEnter(kRecord, uiCaller);
}

// Does nothing when the caller does not own the section. The last leave is one compare-and-swap from the
// caller's id to 0, which also checks the ownership; a depth of 1 read by another thread only makes its
// swap fail. The swap and the exchange are sequentially consistent, for the wake that may follow (Sync.cpp).
inline void SectionRecordLeave(SectionRecord& kRecord)
{
    const std::uint32_t uiCaller = CurrentThreadId();
    const std::uint32_t uiDepth = SectionRecordDepth(kRecord);
    if (uiDepth == 1)
    {
        std::uint32_t uiSeen = uiCaller;
        if (kRecord.m_uiOwner.compare_exchange_strong(uiSeen, 0, std::memory_order_seq_cst,
                                                      std::memory_order_relaxed))
            return;
        // Waiters change the word only while it lacks the mark, so it still holds the caller's id with it.
        if (uiSeen == (uiCaller | SECTION_SLEEPERS))
        {
            kRecord.m_uiOwner.exchange(0, std::memory_order_seq_cst);
            SectionRecordWakeOne(kRecord);
        }
        return;
    }
    if (SectionRecordIsOwner(kRecord, uiCaller))
        SectionRecordSetDepth(kRecord, uiDepth - 1);
}
} // namespace korvo::platform

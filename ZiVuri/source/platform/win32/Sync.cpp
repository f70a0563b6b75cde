#include "platform/Sync.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <atomic>
#include <new>

namespace korvo::platform
{
// The system's critical section, plus the depth the owner holds, so that a section can be left fully
// before it is deleted and a caller that does not own it cannot leave it.
struct SectionRecord
{
    CRITICAL_SECTION m_kSection;
    std::atomic<std::uint32_t> m_uiOwner{0};
    std::uint32_t m_uiDepth = 0;
};

namespace
{
// Only the owner writes its own id into m_uiOwner, so a thread that reads its own id there owns the section.
bool IsOwnedByCaller(const SectionRecord& kRecord)
{
    return kRecord.m_uiOwner.load(std::memory_order_relaxed) == ::GetCurrentThreadId();
}

void NoteEntered(SectionRecord& kRecord)
{
    if (kRecord.m_uiDepth++ == 0)
        kRecord.m_uiOwner.store(::GetCurrentThreadId(), std::memory_order_relaxed);
}
} // namespace

SectionHandle SectionCreate()
{
    SectionRecord* pkRecord = new (std::nothrow) SectionRecord;
    if (!pkRecord)
    {
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ::InitializeCriticalSection(&pkRecord->m_kSection);
    return pkRecord;
}

void SectionEnter(SectionHandle hSection)
{
    SectionRecord& kRecord = *hSection;
    ::EnterCriticalSection(&kRecord.m_kSection);
    NoteEntered(kRecord);
}

void SectionLeave(SectionHandle hSection)
{
    SectionRecord& kRecord = *hSection;
    if (!IsOwnedByCaller(kRecord))
        return;
    if (--kRecord.m_uiDepth == 0)
        kRecord.m_uiOwner.store(0, std::memory_order_relaxed);
    ::LeaveCriticalSection(&kRecord.m_kSection);
}

bool SectionTryEnter(SectionHandle hSection)
{
    SectionRecord& kRecord = *hSection;
    if (!::TryEnterCriticalSection(&kRecord.m_kSection))
        return false;
    NoteEntered(kRecord);
    return true;
}

void SectionDelete(SectionHandle hSection)
{
    SectionRecord* pkRecord = hSection;
    if (!pkRecord)
        return;
    while (IsOwnedByCaller(*pkRecord))
        SectionLeave(pkRecord);
    // Deleting a section another thread holds would pull it from under that thread: only the memory goes.
    if (::TryEnterCriticalSection(&pkRecord->m_kSection))
    {
        ::LeaveCriticalSection(&pkRecord->m_kSection);
        ::DeleteCriticalSection(&pkRecord->m_kSection);
    }
    delete pkRecord;
}
} // namespace korvo::platform

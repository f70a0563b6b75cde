#include "platform/Sync.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <atomic>
#include <new>

namespace korvo::platform
{
namespace
{
// The system's critical section, plus the depth the owner holds, so that a section can be left fully
// before it is deleted and a caller that does not own it cannot leave it.
struct CriticalSectionRecord
{
    CRITICAL_SECTION m_kSection;
    std::atomic<std::uint32_t> m_uiOwner{0};
    std::uint32_t m_uiDepth = 0;
};

CriticalSectionRecord* AsRecord(void* pvSection)
{
    return static_cast<CriticalSectionRecord*>(pvSection);
}

// Only the owner writes its own id into m_uiOwner, so a thread that reads its own id there owns the section.
bool IsOwnedByCaller(const CriticalSectionRecord& kRecord)
{
    return kRecord.m_uiOwner.load(std::memory_order_relaxed) == ::GetCurrentThreadId();
}

void NoteEntered(CriticalSectionRecord& kRecord)
{
    if (kRecord.m_uiDepth++ == 0)
        kRecord.m_uiOwner.store(::GetCurrentThreadId(), std::memory_order_relaxed);
}
} // namespace

void* CreateCriticalSection()
{
    CriticalSectionRecord* pkRecord = new (std::nothrow) CriticalSectionRecord;
    if (!pkRecord)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ::InitializeCriticalSection(&pkRecord->m_kSection);
    return pkRecord;
}

void EnterCriticalSection(void* pvSection)
{
    CriticalSectionRecord& kRecord = *AsRecord(pvSection);
    ::EnterCriticalSection(&kRecord.m_kSection);
    NoteEntered(kRecord);
}

void LeaveCriticalSection(void* pvSection)
{
    CriticalSectionRecord& kRecord = *AsRecord(pvSection);
    if (!IsOwnedByCaller(kRecord))
        return;
    if (--kRecord.m_uiDepth == 0)
        kRecord.m_uiOwner.store(0, std::memory_order_relaxed);
    ::LeaveCriticalSection(&kRecord.m_kSection);
}

bool TryEnterCriticalSection(void* pvSection)
{
    CriticalSectionRecord& kRecord = *AsRecord(pvSection);
    if (!::TryEnterCriticalSection(&kRecord.m_kSection))
        return false;
    NoteEntered(kRecord);
    return true;
}

void DeleteCriticalSection(void* pvSection)
{
    CriticalSectionRecord* pkRecord = AsRecord(pvSection);
    if (!pkRecord)
        return;
    while (IsOwnedByCaller(*pkRecord))
        LeaveCriticalSection(pkRecord);
    // Deleting a section another thread holds would pull it from under that thread: only the memory goes.
    if (::TryEnterCriticalSection(&pkRecord->m_kSection))
    {
        ::LeaveCriticalSection(&pkRecord->m_kSection);
        ::DeleteCriticalSection(&pkRecord->m_kSection);
    }
    delete pkRecord;
}
} // namespace korvo::platform

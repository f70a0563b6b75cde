#pragma once

#include "CriticalSection.h"
#include "ZiVuriExport.h"

namespace korvo
{
// Holds a critical section for the lifetime of a block, so that every way out of the block leaves it.
class ZIVURI_API CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection& kSection) : m_kSection(kSection) { m_kSection.Enter(); }
    ~CriticalSectionLock() { m_kSection.Leave(); }

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_kSection;
};
} // namespace korvo

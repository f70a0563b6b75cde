#pragma once

#include "ZiVuriExport.h"

namespace korvo
{
// A recursive lock: the owning thread may enter again and leaves as often as it entered.
class ZIVURI_API CriticalSection
{
public:
    CriticalSection();
    // Complains when another thread still holds the section.
    virtual ~CriticalSection();

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();
    // True when entered without waiting, also when the calling thread already owns the section.
    bool TryEnter();

private:
    void* m_pvSection;
};
} // namespace korvo

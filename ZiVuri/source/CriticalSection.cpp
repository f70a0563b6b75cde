#include "CriticalSection.h"

#include "Logger.h"
#include "platform/Sync.h"

namespace korvo
{
CriticalSection::CriticalSection() : m_pvSection(platform::CreateCriticalSection())
{
    if (!m_pvSection)
        Logger::OutOfMemory("..\\..\\source\\CriticalSection", 9);
}

CriticalSection::~CriticalSection()
{
    if (TryEnter())
        Leave();
    else
        Logger::LogError(0, 0, "CRITCIALERROR: CriticalSection is locked on delete!\n");
    platform::DeleteCriticalSection(m_pvSection);
}

// Without a system section (out of memory at construction) the lock degrades to doing nothing rather
// than touching memory that is not there.
void CriticalSection::Enter()
{
    if (m_pvSection)
        platform::EnterCriticalSection(m_pvSection);
}

void CriticalSection::Leave()
{
    if (m_pvSection)
        platform::LeaveCriticalSection(m_pvSection);
}

bool CriticalSection::TryEnter()
{
    return !m_pvSection || platform::TryEnterCriticalSection(m_pvSection);
}
} // namespace korvo

#include "CriticalSection.h"

#include "Logger.h"
#include "platform/SectionRecord.h"
#include "platform/Sync.h"

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\CriticalSection";
constexpr unsigned int LINE_CREATE = 9;

// The public class keeps the handle untyped.
platform::SectionHandle AsSection(void* pvSection)
{
    return static_cast<platform::SectionHandle>(pvSection);
}

platform::SectionRecord& AsRecord(void* pvSection)
{
    return *AsSection(pvSection);
}
} // namespace

CriticalSection::CriticalSection() : m_pvSection(platform::SectionCreate())
{
    if (!m_pvSection)
        Logger::OutOfMemory(SOURCE_NAME, LINE_CREATE);
}

CriticalSection::~CriticalSection()
{
    if (TryEnter())
        Leave();
    else
        Logger::LogError(0, 0, "CRITCIALERROR: CriticalSection is locked on delete!\n");
    platform::SectionDelete(AsSection(m_pvSection));
}

// Without a system section (out of memory at construction) the lock degrades to doing nothing rather
// than touching memory that is not there. The record's paths are inline: one call per step.
void CriticalSection::Enter()
{
    if (m_pvSection)
        platform::SectionRecordEnter(AsRecord(m_pvSection));
}

void CriticalSection::Leave()
{
    if (m_pvSection)
        platform::SectionRecordLeave(AsRecord(m_pvSection));
}

bool CriticalSection::TryEnter()
{
    return !m_pvSection || platform::SectionRecordTryEnter(AsRecord(m_pvSection));
}
} // namespace korvo

/*
 * Collects the library's warnings and errors as short reasons for the tool's failure messages.
 * Both the warning and the error hook pass their text to Keep, which cuts a system error report
 * down to the system's text, drops reports that yield nothing and skips duplicates; plain log
 * messages are ignored. Callers Forget before a library call and TakeReason after it, so the
 * reasons they get belong to that call.
 */
#include "LibraryMessages.h"

#include <algorithm>

namespace korvo::kvpack
{
namespace
{
// A system error report begins with the library's source name ("..\..\source\File@162") and ends with
// the system's text after the line that names the failed call.
const char SOURCE_PREFIX[] = "..\\..\\source\\";

std::string TrimLineEnds(std::string kText)
{
    while (!kText.empty() && (kText.back() == '\n' || kText.back() == '\r' || kText.back() == ' '))
        kText.pop_back();
    return kText;
}

std::string ReasonOf(const std::string& kText)
{
    std::string kTrimmed = TrimLineEnds(kText);
    // Text without the source prefix is kept whole; the prefix length leaves out the array's
    // terminating null.
    if (kTrimmed.compare(0, sizeof(SOURCE_PREFIX) - 1, SOURCE_PREFIX) != 0)
        return kTrimmed;
    const std::size_t uiCall = kTrimmed.find(":\n");
    // A prefixed report with no ":\n" after the failed call's line yields an empty reason, which
    // Keep then drops.
    if (uiCall == std::string::npos)
        return std::string();
    return kTrimmed.substr(uiCall + 2);
}
} // namespace

std::string LibraryMessages::TakeReason()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    std::string kReason;
    for (const std::string& kText : m_kReasons)
        kReason += (kReason.empty() ? "" : "; ") + kText;
    m_kReasons.clear();
    return kReason;
}

void LibraryMessages::Forget()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    m_kReasons.clear();
}

void LibraryMessages::_Log(unsigned int, unsigned int, const char*) {}

void LibraryMessages::_LogWarn(unsigned int, unsigned int, const char* pcText)
{
    Keep(pcText);
}

void LibraryMessages::_LogError(unsigned int, unsigned int, const char* pcText)
{
    Keep(pcText);
}

void LibraryMessages::Keep(const char* pcText)
{
    const std::string kReason = ReasonOf(pcText);
    if (kReason.empty())
        return;
    std::lock_guard<std::mutex> kLock(m_kMutex);
    if (std::find(m_kReasons.begin(), m_kReasons.end(), kReason) == m_kReasons.end())
        m_kReasons.push_back(kReason);
}
} // namespace korvo::kvpack

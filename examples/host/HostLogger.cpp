/*
 * Sends every library message to the main log file as one prefixed line. Under one mutex it also
 * keeps the first error since the last ClearErrors, plus the count and last line of script
 * messages, which the host reads back for its summary. The mutex guards only these fields; the
 * file write happens outside it.
 */
#include "HostLogger.h"

#include <NiLogger.h>

#include <string>

using namespace korvo;

namespace
{
// The message's first line: a library message may span several, the host reports one.
std::string FirstLine(const char* pcText)
{
    // Leading line breaks are skipped, so "\nfoo\nbar" gives "foo"; text made only of line breaks
    // gives an empty string.
    std::string kText = pcText;
    const std::size_t uiStart = kText.find_first_not_of('\n');
    if (uiStart == std::string::npos)
        return std::string();
    const std::size_t uiEnd = kText.find('\n', uiStart);
    return kText.substr(uiStart, uiEnd == std::string::npos ? std::string::npos : uiEnd - uiStart);
}
} // namespace

std::string HostLogger::GetFirstError() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_kFirstError;
}

void HostLogger::ClearErrors()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    m_kFirstError.clear();
}

unsigned int HostLogger::GetScriptLineCount() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_uiScriptLines;
}

std::string HostLogger::GetLastScriptLine() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_kLastScriptLine;
}

void HostLogger::_Log(unsigned int uiId, unsigned int, const char* pcText)
{
    // Only messages with the script id are counted, and each one's first line replaces the last
    // one kept.
    if (uiId == SCRIPT_LOG_ID)
    {
        std::lock_guard<std::mutex> kLock(m_kMutex);
        ++m_uiScriptLines;
        m_kLastScriptLine = FirstLine(pcText);
    }
    WriteToMainLog(uiId == SCRIPT_LOG_ID ? "script: " : "", pcText);
}

void HostLogger::_LogWarn(unsigned int, unsigned int, const char* pcText)
{
    WriteToMainLog("WARNING: ", pcText);
}

void HostLogger::_LogError(unsigned int, unsigned int, const char* pcText)
{
    {
        std::lock_guard<std::mutex> kLock(m_kMutex);
        // Later errors are still written to the file but not kept until ClearErrors empties the
        // field.
        if (m_kFirstError.empty())
            m_kFirstError = FirstLine(pcText);
    }
    WriteToMainLog("ERROR: ", pcText);
}

void HostLogger::WriteToMainLog(const char* pcPrefix, const char* pcText)
{
    // One write per message, so that no other thread's line lands inside it.
    const std::string kLine = std::string(pcPrefix) + pcText;
    NiLogger(static_cast<int>(MESSAGE_TYPE_OFFSET), kLine.c_str());
}

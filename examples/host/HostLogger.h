#pragma once

#include <ZiVuri/Logger.h>

#include <mutex>
#include <string>

// The sample host's logger: every message goes to the main log file only (the terminal shows the host's
// summary), the script log shares that file, and the host keeps what it reports: the first error and
// the script lines.
class HostLogger : public korvo::Logger
{
public:
    // The first error logged since the last ClearErrors, without its line break; empty when none.
    std::string GetFirstError() const;
    void ClearErrors();
    unsigned int GetScriptLineCount() const;
    std::string GetLastScriptLine() const;

protected:
    void _Log(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;
    void _LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;
    void _LogError(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;

private:
    static void WriteToMainLog(const char* pcPrefix, const char* pcText);

    mutable std::mutex m_kMutex;
    std::string m_kFirstError;
    unsigned int m_uiScriptLines = 0;
    std::string m_kLastScriptLine;
};

#pragma once

#include "DebugOutputCapture.h"

#include <Logger.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace korvo::test
{
enum class LogKind
{
    Log,
    Warn,
    Error
};

struct LogEntry
{
    LogKind eKind;
    unsigned int uiId;
    unsigned int uiLevel;
    std::string kText;

    bool operator==(const LogEntry& kOther) const
    {
        return eKind == kOther.eKind && uiId == kOther.uiId && uiLevel == kOther.uiLevel &&
               kText == kOther.kText;
    }
};

// Shorthands for expected entries.
inline LogEntry Info(unsigned int uiId, unsigned int uiLevel, std::string kText)
{
    return {LogKind::Log, uiId, uiLevel, std::move(kText)};
}
inline LogEntry Warning(unsigned int uiId, unsigned int uiLevel, std::string kText)
{
    return {LogKind::Warn, uiId, uiLevel, std::move(kText)};
}
inline LogEntry Error(unsigned int uiId, unsigned int uiLevel, std::string kText)
{
    return {LogKind::Error, uiId, uiLevel, std::move(kText)};
}

void PrintTo(const LogEntry& kEntry, std::ostream* pkStream);

// Records every finished message instead of writing it, from any thread.
class CapturingLogger : public Logger
{
public:
    std::vector<LogEntry> GetEntries() const;
    // The texts only, in order.
    std::vector<std::string> GetTexts() const;
    void Clear();

    // The logger's own thread-local slot, for tests of the buffer handling.
    static std::uint32_t GetTLSIndex() { return ms_TLSIndex.load(); }

protected:
    void _Log(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;
    void _LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;
    void _LogError(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;

private:
    void Record(LogKind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcText);

    mutable std::mutex m_kMutex;
    std::vector<LogEntry> m_kEntries;
};

// Starts the logger with a CapturingLogger as its singleton, logging enabled at level 3, the debugger
// output switched off (but watched); shuts it all down again afterwards.
class CapturingLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CapturingLogger& GetLogger() { return *m_pkLogger; }
    std::vector<LogEntry> GetEntries() const { return m_pkLogger->GetEntries(); }
    std::vector<std::string> GetTexts() const { return m_pkLogger->GetTexts(); }
    DebugOutputCapture& GetDebugOutput() { return m_kDebugOutput; }

private:
    CapturingLogger* m_pkLogger = nullptr;
    DebugOutputCapture m_kDebugOutput;
};
} // namespace korvo::test

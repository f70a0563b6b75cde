/*
 * Records logger output for tests: the three overridden sinks all go through Record, which stores
 * a LogEntry under a mutex with allocation counting paused. The fixture starts debugger-output
 * capture and the logger, makes the capturing logger and enables logging at level 3, then undoes
 * it all in TearDown.
 */
#include "CapturingLogger.h"

#include "AllocationFailure.h"

#include <ostream>

namespace korvo::test
{
void PrintTo(const LogEntry& kEntry, std::ostream* pkStream)
{
    // Indexed in LogKind's order: Log, Warn, Error.
    static const char* const s_apcKinds[] = {"Log", "Warn", "Error"};
    *pkStream << s_apcKinds[static_cast<int>(kEntry.eKind)] << "(" << kEntry.uiId << ", " << kEntry.uiLevel
              << ", " << ::testing::PrintToString(kEntry.kText) << ")";
}

std::vector<LogEntry> CapturingLogger::GetEntries() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    // Returns a copy made under the lock, so tests may read while other threads still log.
    return m_kEntries;
}

std::vector<std::string> CapturingLogger::GetTexts() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    std::vector<std::string> kTexts;
    for (const LogEntry& kEntry : m_kEntries)
        kTexts.push_back(kEntry.kText);
    return kTexts;
}

void CapturingLogger::Clear()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    m_kEntries.clear();
}

void CapturingLogger::_Log(unsigned int uiId, unsigned int uiLevel, const char* pcText)
{
    Record(LogKind::Log, uiId, uiLevel, pcText);
}

void CapturingLogger::_LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcText)
{
    Record(LogKind::Warn, uiId, uiLevel, pcText);
}

void CapturingLogger::_LogError(unsigned int uiId, unsigned int uiLevel, const char* pcText)
{
    Record(LogKind::Error, uiId, uiLevel, pcText);
}

void CapturingLogger::Record(LogKind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcText)
{
    // The record is the test's bookkeeping, not part of the logging under test.
    AllocationFailure::Pause kUncounted;
    std::lock_guard<std::mutex> kLock(m_kMutex);
    // A null text is stored as empty, since std::string cannot be built from a null pointer.
    m_kEntries.push_back({eKind, uiId, uiLevel, pcText ? pcText : ""});
}

void CapturingLoggerTest::SetUp()
{
    // Capture starts before Logger::Startup and stops after Logger::Shutdown, covering the
    // logger's whole life.
    m_kDebugOutput.Start();
    ASSERT_TRUE(Logger::Startup());
    m_pkLogger = new CapturingLogger;
    Logger::EnableLogging(true);
    Logger::SetLogLevel(3);
}

void CapturingLoggerTest::TearDown()
{
    Logger::Shutdown();
    m_pkLogger = nullptr;
    // Logging is switched off and its level, flush state and debug output put back after shutdown,
    // so the next test starts from these values.
    Logger::EnableLogging(false);
    Logger::SetLogLevel(0);
    Logger::SetLogFlushState(false);
    m_kDebugOutput.Stop();
}
} // namespace korvo::test

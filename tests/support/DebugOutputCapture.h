/*
 * Declares the capture object and the record it keeps per message box; copying is disabled because
 * the installed hooks hold its address.
 */
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korvo::test
{
struct MessageBoxRecord
{
    std::string kText;
    std::string kCaption;
    std::uint32_t uiType;
};

// Switches the debugger output off and records what would have gone there, message boxes apart.
class DebugOutputCapture
{
public:
    DebugOutputCapture() = default;
    // Stopping here removes the hooks before the object they point at is gone.
    ~DebugOutputCapture() { Stop(); }
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    void Start();
    void Stop();

    std::vector<std::string> GetTexts() const;
    std::vector<MessageBoxRecord> GetMessageBoxes() const;
    void Clear();

private:
    static void OnText(const char* pcText, void* pvContext);
    static void OnMessageBox(const char* pcText, const char* pcCaption, std::uint32_t uiType,
                             void* pvContext);

    mutable std::mutex m_kMutex;
    std::vector<std::string> m_kTexts;
    std::vector<MessageBoxRecord> m_kMessageBoxes;
    bool m_bStarted = false;
    // Only read after Start has set it from the platform.
    bool m_bWasEnabled = true;
};
} // namespace korvo::test

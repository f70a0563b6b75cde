/*
 * Redirects the platform's debugger output and message boxes into this object. Start remembers
 * whether output was enabled, switches it off and installs two static hooks with this as their
 * context. The hooks append under the mutex with allocation counting paused. Stop removes the
 * hooks and restores the remembered setting; m_bStarted makes repeated Start or Stop calls do
 * nothing.
 */
#include "DebugOutputCapture.h"

#include "AllocationFailure.h"

#include "platform/Debug.h"

namespace korvo::test
{
void DebugOutputCapture::Start()
{
    if (m_bStarted)
        return;
    // Read before switching off, so Stop restores whatever setting was there.
    m_bWasEnabled = platform::DebugOutputIsEnabled();
    platform::DebugOutputEnable(false);
    platform::DebugOutputSetHook(OnText, this);
    platform::MessageBoxSetHook(OnMessageBox, this);
    m_bStarted = true;
}

void DebugOutputCapture::Stop()
{
    if (!m_bStarted)
        return;
    // Hooks go before output is re-enabled, so no later text reaches this object.
    platform::DebugOutputSetHook(nullptr, nullptr);
    platform::MessageBoxSetHook(nullptr, nullptr);
    platform::DebugOutputEnable(m_bWasEnabled);
    m_bStarted = false;
}

std::vector<std::string> DebugOutputCapture::GetTexts() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_kTexts;
}

std::vector<MessageBoxRecord> DebugOutputCapture::GetMessageBoxes() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_kMessageBoxes;
}

void DebugOutputCapture::Clear()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    m_kTexts.clear();
    m_kMessageBoxes.clear();
}

void DebugOutputCapture::OnText(const char* pcText, void* pvContext)
{
    // Output may arrive during a counted operation; recording it must neither use up nor fail one
    // of its allocations.
    AllocationFailure::Pause kUncounted;
    DebugOutputCapture* pkCapture = static_cast<DebugOutputCapture*>(pvContext);
    std::lock_guard<std::mutex> kLock(pkCapture->m_kMutex);
    pkCapture->m_kTexts.emplace_back(pcText);
}

void DebugOutputCapture::OnMessageBox(const char* pcText, const char* pcCaption, std::uint32_t uiType,
                                      void* pvContext)
{
    AllocationFailure::Pause kUncounted;
    DebugOutputCapture* pkCapture = static_cast<DebugOutputCapture*>(pvContext);
    std::lock_guard<std::mutex> kLock(pkCapture->m_kMutex);
    pkCapture->m_kMessageBoxes.push_back({pcText, pcCaption, uiType});
}
} // namespace korvo::test

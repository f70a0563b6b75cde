/*
 * Sends debug text and message boxes first to an optional watcher hook, then to the platform sink
 * while the shared switch is on. The switch takes its first value from the environment during
 * static initialisation. Hooks see every call even while the switch is off. Each setter stores the
 * context before the hook with release order, and each reader loads the hook before the context
 * with acquire order.
 */
#include "platform/Debug.h"

#include "platform/DebugSink.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace korvo::platform
{
namespace
{
// A host or tool without a debugger to read the channel switches it off with ZIVURI_DEBUG_OUTPUT=0.
bool IsEnabledByEnvironment()
{
    const char* pcSetting = std::getenv("ZIVURI_DEBUG_OUTPUT");
    // An unset variable, or any value other than exactly "0", leaves output on; "00" or "false" do
    // not turn it off.
    return !pcSetting || std::strcmp(pcSetting, "0") != 0;
}

std::atomic<bool> s_bDebugOutputEnabled{IsEnabledByEnvironment()};
std::atomic<DebugOutputHook> s_pfnDebugOutputHook{nullptr};
std::atomic<void*> s_pvDebugOutputContext{nullptr};
std::atomic<MessageBoxHook> s_pfnMessageBoxHook{nullptr};
std::atomic<void*> s_pvMessageBoxContext{nullptr};
} // namespace

void DebugOutput(const char* pcText)
{
    // Null text reaches neither the hook nor the sink.
    if (!pcText)
        return;
    if (const DebugOutputHook pfnHook = s_pfnDebugOutputHook.load(std::memory_order_acquire))
        pfnHook(pcText, s_pvDebugOutputContext.load(std::memory_order_acquire));
    if (s_bDebugOutputEnabled.load(std::memory_order_relaxed))
        WriteDebugText(pcText);
}

int MessageBoxShow(const char* pcText, const char* pcCaption, std::uint32_t uiType)
{
    const char* pcShownText = pcText ? pcText : "";
    // The hook sees the same substituted text and caption that the box shows.
    const char* pcShownCaption = pcCaption ? pcCaption : "Error";
    if (const MessageBoxHook pfnHook = s_pfnMessageBoxHook.load(std::memory_order_acquire))
        pfnHook(pcShownText, pcShownCaption, uiType, s_pvMessageBoxContext.load(std::memory_order_acquire));
    // A switched-off channel shows no box either: a box waits for a person, which a tool or a test run lacks.
    if (s_bDebugOutputEnabled.load(std::memory_order_relaxed))
        ShowMessageBox(pcShownText, pcShownCaption, uiType);
    // OK is returned whether or not a box was shown.
    return MESSAGE_BOX_RESULT_OK;
}

void DebugOutputEnable(bool bEnable)
{
    s_bDebugOutputEnabled.store(bEnable, std::memory_order_relaxed);
}

bool DebugOutputIsEnabled()
{
    return s_bDebugOutputEnabled.load(std::memory_order_relaxed);
}

void DebugOutputSetHook(DebugOutputHook pfnHook, void* pvContext)
{
    // The context goes first so that a reader that sees the new hook also sees the context stored
    // with it.
    s_pvDebugOutputContext.store(pvContext, std::memory_order_release);
    s_pfnDebugOutputHook.store(pfnHook, std::memory_order_release);
}

void MessageBoxSetHook(MessageBoxHook pfnHook, void* pvContext)
{
    s_pvMessageBoxContext.store(pvContext, std::memory_order_release);
    s_pfnMessageBoxHook.store(pfnHook, std::memory_order_release);
}
} // namespace korvo::platform

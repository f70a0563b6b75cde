/*
 * Sends text to the system's debugger output and shows a modal message box that has no owner
 * window.
 */
#include "platform/DebugSink.h"

#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
void WriteDebugText(const char* pcText)
{
    ::OutputDebugStringA(pcText);
}

void ShowMessageBox(const char* pcText, const char* pcCaption, std::uint32_t uiType)
{
    ::MessageBoxA(nullptr, pcText, pcCaption, uiType);
}
} // namespace korvo::platform

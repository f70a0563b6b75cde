#pragma once

#include <cstdint>

// Where the debugger channel and the message box end up on each platform; the switch and the watchers
// in front of them are shared.
namespace korvo::platform
{
void WriteDebugText(const char* pcText);
void ShowMessageBox(const char* pcText, const char* pcCaption, std::uint32_t uiType);
} // namespace korvo::platform

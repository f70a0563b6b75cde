#pragma once

#include "WindowTypes.h"
#include "platform/TestExport.h"

namespace korvo::platform
{
// Registers the function that answers WindowClientRect where the platform has no windows (null removes
// it). Where the system has windows it answers itself and the provider is not asked.
ZIVURI_TEST_API void WindowSetClientRectProvider(ClientRectProvider pfnProvider);
ZIVURI_TEST_API ClientRectProvider WindowGetClientRectProvider();

// The client rectangle of a window. False with the last error set when there is no answer:
// ERR_CALL_NOT_IMPLEMENTED without a provider, ERR_INVALID_WINDOW_HANDLE when it refuses the window.
ZIVURI_TEST_API bool WindowClientRect(HWND hWnd, RECT& kClientRect);
} // namespace korvo::platform

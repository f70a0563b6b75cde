/*
 * Reads a window's client rectangle into the platform RECT field by field, leaving it untouched
 * when GetClientRect fails.
 */
#include "platform/Window.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
bool WindowClientRect(HWND hWnd, RECT& kClientRect)
{
    ::RECT kAnswer;
    if (!::GetClientRect(hWnd, &kAnswer))
        return false;
    kClientRect.left = kAnswer.left;
    kClientRect.top = kAnswer.top;
    kClientRect.right = kAnswer.right;
    kClientRect.bottom = kAnswer.bottom;
    return true;
}
} // namespace korvo::platform

/*
 * Asks a registered provider for a window's client rectangle. The provider starts from the
 * caller's rectangle, and the caller's copy changes only when the provider succeeds.
 */
#include "platform/Window.h"

#include "platform/Error.h"

namespace korvo::platform
{
bool WindowClientRect(HWND hWnd, RECT& kClientRect)
{
    const ClientRectProvider pfnProvider = WindowGetClientRectProvider();
    if (!pfnProvider)
    {
        ErrorSetLast(ERR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    RECT kAnswer = kClientRect;
    if (!pfnProvider(hWnd, kAnswer))
    {
        ErrorSetLast(ERR_INVALID_WINDOW_HANDLE);
        return false;
    }
    kClientRect = kAnswer;
    return true;
}
} // namespace korvo::platform

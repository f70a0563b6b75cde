#include "platform/Error.h"

#include "platform/ErrorText.h"
#include "platform/win32/WindowsApi.h"

#include <cstring>

namespace korvo::platform
{
std::uint32_t ErrorGetLast()
{
    return ::GetLastError();
}

void ErrorSetLast(std::uint32_t uiError)
{
    ::SetLastError(uiError);
}

std::size_t ErrorGetText(std::uint32_t uiError, char* pcBuffer, std::size_t uiSize)
{
    if (!pcBuffer || uiSize == 0)
        return 0;
    pcBuffer[0] = '\0';
    // Known codes read the same as on every other platform, whatever the system's language.
    if (const char* pcKnown = FindKnownErrorText(uiError))
        return CopyErrorText(pcKnown, std::strlen(pcKnown), pcBuffer, uiSize);
    // Asking for the text must not change the error the caller is reporting.
    const DWORD uiSavedError = ::GetLastError();
    char* pcText = nullptr;
    const DWORD uiLength = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        uiError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&pcText), 0, nullptr);
    const std::size_t uiCopied =
        (uiLength > 0 && pcText) ? CopyErrorText(pcText, uiLength, pcBuffer, uiSize) : 0;
    if (pcText)
        ::LocalFree(pcText);
    ::SetLastError(uiSavedError);
    return uiCopied;
}
} // namespace korvo::platform

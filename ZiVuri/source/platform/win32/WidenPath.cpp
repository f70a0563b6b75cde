#include "platform/Error.h"
#include "platform/PathOps.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
// The system's multi-byte form of a name is its ANSI code page.
std::uint32_t WidenPath(wchar_t* pwcOut, std::uint32_t uiSize, const char* pcIn)
{
    if (!pwcOut || uiSize == 0 || !pcIn)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return 0;
    }
    const int iWritten =
        ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pcIn, -1, pwcOut, static_cast<int>(uiSize));
    if (iWritten <= 0)
    {
        pwcOut[0] = L'\0';
        return 0;
    }
    return static_cast<std::uint32_t>(iWritten - 1);
}
} // namespace korvo::platform

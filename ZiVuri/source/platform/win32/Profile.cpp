#include "platform/Profile.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <cstring>

namespace korvo::platform
{
namespace
{
bool HasLineBreak(const char* pcText)
{
    return pcText && std::strpbrk(pcText, "\r\n") != nullptr;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The system writes whatever it is given; a name or value that would split or fake a line is refused first.
bool CanWrite(const char* pcSection, const char* pcKey, const char* pcValue)
{
    if (!pcSection || HasLineBreak(pcSection) || std::strchr(pcSection, ']') || HasLineBreak(pcKey) ||
        HasLineBreak(pcValue))
        return false;
    if (!pcKey)
        return true;
    const char* pcStart = pcKey;
    while (IsBlank(*pcStart))
        ++pcStart;
    return std::strchr(pcKey, '=') == nullptr && *pcStart != '[' && *pcStart != ';';
}
} // namespace

std::uint32_t ProfileGetString(const char* pcSection, const char* pcKey, const char* pcDefault,
                               char* pcBuffer, std::uint32_t uiSize, const char* pcFile)
{
    if (!pcBuffer || uiSize == 0)
        return 0;
    // Without a file name the system would read its own win.ini.
    if (!pcFile)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        pcFile = "";
    }
    return ::GetPrivateProfileStringA(pcSection, pcKey, pcDefault, pcBuffer, uiSize, pcFile);
}

bool ProfileWriteString(const char* pcSection, const char* pcKey, const char* pcValue, const char* pcFile)
{
    if (!pcFile || !CanWrite(pcSection, pcKey, pcValue))
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    return ::WritePrivateProfileStringA(pcSection, pcKey, pcValue, pcFile) != FALSE;
}
} // namespace korvo::platform

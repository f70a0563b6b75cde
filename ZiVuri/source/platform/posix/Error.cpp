/*
 * Keeps the last error per thread, so one thread's failure never overwrites another's, and looks
 * up texts in the table of known errors.
 */
#include "platform/Error.h"
#include "platform/ErrorText.h"

#include <cstring>

namespace korvo::platform
{
namespace
{
thread_local std::uint32_t t_uiLastError = ERR_SUCCESS;
} // namespace

std::uint32_t ErrorGetLast()
{
    return t_uiLastError;
}

void ErrorSetLast(std::uint32_t uiError)
{
    t_uiLastError = uiError;
}

std::size_t ErrorGetText(std::uint32_t uiError, char* pcBuffer, std::size_t uiSize)
{
    if (!pcBuffer || uiSize == 0)
        return 0;
    // An unknown code leaves an empty string and returns 0.
    pcBuffer[0] = '\0';
    const char* pcText = FindKnownErrorText(uiError);
    return pcText ? CopyErrorText(pcText, std::strlen(pcText), pcBuffer, uiSize) : 0;
}
} // namespace korvo::platform

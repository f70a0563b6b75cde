#include "platform/DebugSink.h"

#include <cstdio>

namespace korvo::platform
{
// Without a debugger or a desktop, both go to standard error.
void WriteDebugText(const char* pcText)
{
    std::fputs(pcText, stderr);
}

void ShowMessageBox(const char* pcText, const char* pcCaption, std::uint32_t)
{
    std::fprintf(stderr, "[%s] %s\n", pcCaption, pcText);
}
} // namespace korvo::platform

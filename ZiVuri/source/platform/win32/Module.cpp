#include "platform/Module.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
// The system cuts a name that does not fit, terminates it and reports ERROR_INSUFFICIENT_BUFFER itself.
std::uint32_t GetModuleFileNameA(char* pcBuffer, std::uint32_t uiSize)
{
    if (!pcBuffer || uiSize == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return ::GetModuleFileNameA(nullptr, pcBuffer, uiSize);
}
} // namespace korvo::platform

/*
 * Copies the path of a loaded module into a caller buffer through CopyModuleName, which checks the
 * buffer and makes truncation the same everywhere. ModuleFileName asks for the process's
 * executable. ModuleFileNameOf first finds the module that contains a given address. Results are
 * the copied length without the terminator, uiSize when the name was cut, and 0 on error.
 */
#include "platform/Module.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
namespace
{
// A name that does not fit is cut and terminated, whatever the system's version does with it.
std::uint32_t CopyModuleName(HMODULE hModule, char* pcBuffer, std::uint32_t uiSize)
{
    if (!pcBuffer || uiSize == 0)
    {
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD uiLength = ::GetModuleFileNameA(hModule, pcBuffer, uiSize);
    // The system returns uiSize when it cuts the name. With uiSize 8 and a 20-character path, 7
    // characters and a terminator are kept, and the function returns 8 with
    // ERR_INSUFFICIENT_BUFFER.
    if (uiLength >= uiSize)
    {
        pcBuffer[uiSize - 1] = '\0';
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return uiSize;
    }
    return uiLength;
}
} // namespace

std::uint32_t ModuleFileName(char* pcBuffer, std::uint32_t uiSize)
{
    return CopyModuleName(nullptr, pcBuffer, uiSize);
}

std::uint32_t ModuleFileNameOf(const void* pvModule, char* pcBuffer, std::uint32_t uiSize)
{
    // A null address means the executable, as in ModuleFileName.
    if (!pvModule)
        return CopyModuleName(nullptr, pcBuffer, uiSize);
    HMODULE hModule = nullptr;
    // The pointer is taken as an address inside a module. The reference count is left unchanged,
    // so nothing has to be freed afterwards.
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<const char*>(pvModule), &hModule))
    {
        // Any lookup failure is reported as ERR_MOD_NOT_FOUND, whatever the system said.
        ErrorSetLast(ERR_MOD_NOT_FOUND);
        return 0;
    }
    return CopyModuleName(hModule, pcBuffer, uiSize);
}
} // namespace korvo::platform

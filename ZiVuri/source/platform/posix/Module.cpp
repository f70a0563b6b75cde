#include "platform/Module.h"

#include "platform/Error.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace korvo::platform
{
namespace
{
// The executable does not move while the process runs: read its name once.
struct ExecutablePath
{
    std::string kPath;
    std::uint32_t uiError = ERROR_SUCCESS;

    ExecutablePath()
    {
        char acBuffer[PATH_MAX];
        const ssize_t iLength = readlink("/proc/self/exe", acBuffer, sizeof(acBuffer));
        if (iLength < 0)
            uiError = ErrorFromErrno(errno);
        else if (static_cast<std::size_t>(iLength) >= sizeof(acBuffer))
            uiError = ERROR_FILENAME_EXCED_RANGE;
        else
            kPath.assign(acBuffer, static_cast<std::size_t>(iLength));
    }
};

const ExecutablePath& GetExecutablePath()
{
    static const ExecutablePath s_kPath;
    return s_kPath;
}
} // namespace

std::uint32_t GetModuleFileNameA(char* pcBuffer, std::uint32_t uiSize)
{
    const ExecutablePath& kExecutable = GetExecutablePath();
    if (kExecutable.uiError != ERROR_SUCCESS)
    {
        SetLastError(kExecutable.uiError);
        return 0;
    }
    if (!pcBuffer || uiSize == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::size_t uiLength = kExecutable.kPath.size();
    if (uiLength >= uiSize)
    {
        std::memcpy(pcBuffer, kExecutable.kPath.data(), uiSize - 1);
        pcBuffer[uiSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return uiSize;
    }
    std::memcpy(pcBuffer, kExecutable.kPath.data(), uiLength + 1);
    return static_cast<std::uint32_t>(uiLength);
}
std::uint32_t GetModuleFileNameOf(const void* pvModule, char* pcBuffer, std::uint32_t uiSize)
{
    if (!pvModule)
        return GetModuleFileNameA(pcBuffer, uiSize);
    Dl_info kInfo;
    if (dladdr(pvModule, &kInfo) == 0 || !kInfo.dli_fname)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // Shared libraries are named as the loader found them; the executable by how it was started, which
    // /proc/self/exe answers better.
    if (kInfo.dli_fname[0] != '/')
        return GetModuleFileNameA(pcBuffer, uiSize);
    if (!pcBuffer || uiSize == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::size_t uiLength = std::strlen(kInfo.dli_fname);
    if (uiLength >= uiSize)
    {
        std::memcpy(pcBuffer, kInfo.dli_fname, uiSize - 1);
        pcBuffer[uiSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return uiSize;
    }
    std::memcpy(pcBuffer, kInfo.dli_fname, uiLength + 1);
    return static_cast<std::uint32_t>(uiLength);
}
} // namespace korvo::platform

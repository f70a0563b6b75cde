#include "platform/System.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <cstring>

namespace korvo::platform
{
static_assert(sizeof(OsVersionInfo) == sizeof(OSVERSIONINFOA), "the version record is the system's");

bool GetVersionExA(OsVersionInfo* pkInfo)
{
    if (!pkInfo)
    {
        SetLastError(ERROR_NOACCESS);
        return false;
    }
    if (pkInfo->uiOSVersionInfoSize != sizeof(OSVERSIONINFOA))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    OSVERSIONINFOA kInfo;
    std::memset(&kInfo, 0, sizeof(kInfo));
    kInfo.dwOSVersionInfoSize = sizeof(kInfo);
    if (!::GetVersionExA(&kInfo))
        return false;
    pkInfo->uiMajorVersion = kInfo.dwMajorVersion;
    pkInfo->uiMinorVersion = kInfo.dwMinorVersion;
    pkInfo->uiBuildNumber = kInfo.dwBuildNumber;
    pkInfo->uiPlatformId = kInfo.dwPlatformId;
    std::memcpy(pkInfo->acCSDVersion, kInfo.szCSDVersion, sizeof(pkInfo->acCSDVersion));
    return true;
}

void GetSystemInfo(SystemInfo* pkInfo)
{
    if (!pkInfo)
        return;
    SYSTEM_INFO kInfo;
    ::GetSystemInfo(&kInfo);
    pkInfo->usProcessorArchitecture = kInfo.wProcessorArchitecture;
    pkInfo->uiPageSize = kInfo.dwPageSize;
    pkInfo->uiNumberOfProcessors = kInfo.dwNumberOfProcessors;
}

bool IsProcessorFeaturePresent(std::uint32_t uiFeature)
{
    return ::IsProcessorFeaturePresent(uiFeature) != FALSE;
}
} // namespace korvo::platform

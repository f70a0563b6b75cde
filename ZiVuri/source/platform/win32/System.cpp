/*
 * Copies the OS version, basic processor data and CPU feature queries from Windows into platform
 * records. SystemVersion expects the caller to set uiOSVersionInfoSize to the system record's size
 * first, as the system call itself does. It then fills a zeroed local record and copies the fields
 * over. SystemGetInfo ignores a null pointer and copies three fields.
 */
#include "platform/System.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <cstring>

namespace korvo::platform
{
// SystemVersion compares the caller's size field with sizeof(OSVERSIONINFOA); this keeps that
// equal to the platform record's size.
static_assert(sizeof(OsVersionInfo) == sizeof(OSVERSIONINFOA), "the version record is the system's");

bool SystemVersion(OsVersionInfo* pkInfo)
{
    if (!pkInfo)
    {
        // A null record is reported as ERR_NOACCESS.
        ErrorSetLast(ERR_NOACCESS);
        return false;
    }
    if (pkInfo->uiOSVersionInfoSize != sizeof(OSVERSIONINFOA))
    {
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return false;
    }
    OSVERSIONINFOA kInfo;
    // Zeroed so that anything the call leaves unwritten, such as an empty service-pack string,
    // reads as zero.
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

void SystemGetInfo(SystemInfo* pkInfo)
{
    if (!pkInfo)
        return;
    SYSTEM_INFO kInfo;
    ::GetSystemInfo(&kInfo);
    pkInfo->usProcessorArchitecture = kInfo.wProcessorArchitecture;
    pkInfo->uiPageSize = kInfo.dwPageSize;
    pkInfo->uiNumberOfProcessors = kInfo.dwNumberOfProcessors;
}

bool SystemHasCpuFeature(std::uint32_t uiFeature)
{
    // uiFeature is passed on unchanged as the system's feature number.
    return ::IsProcessorFeaturePresent(uiFeature) != FALSE;
}
} // namespace korvo::platform

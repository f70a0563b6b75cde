/*
 * Reports operating system and hardware facts in fixed records. The version comes from uname,
 * parsed into numbers plus a name string. Processor architecture is chosen at compile time, while
 * page size and processor count are read from sysconf with fallbacks. CPU features are read from
 * cpuid on x86 and are reported absent on every other target.
 */
#include "platform/System.h"

#include "platform/Error.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace korvo::platform
{
namespace
{
// The caller must set uiOSVersionInfoSize to exactly this value, or the call fails with
// ERR_INSUFFICIENT_BUFFER.
constexpr std::uint32_t VERSION_RECORD_SIZE = 148;

#if defined(__i386__) || defined(__x86_64__)
// Bit positions tested in EDX of the cpuid leaf that each helper queries.
constexpr unsigned int CPUID_MMX = 1u << 23;
constexpr unsigned int CPUID_SSE = 1u << 25;
constexpr unsigned int CPUID_SSE2 = 1u << 26;
constexpr unsigned int CPUID_3DNOW = 1u << 31;

bool HasStandardFeature(unsigned int uiBit)
{
    unsigned int uiEax, uiEbx, uiEcx, uiEdx;
    // __get_cpuid returns false when the leaf is not supported, and the feature is then reported
    // absent.
    return __get_cpuid(1, &uiEax, &uiEbx, &uiEcx, &uiEdx) && (uiEdx & uiBit) != 0;
}

bool HasExtendedFeature(unsigned int uiBit)
{
    unsigned int uiEax, uiEbx, uiEcx, uiEdx;
    return __get_cpuid(0x80000001u, &uiEax, &uiEbx, &uiEcx, &uiEdx) && (uiEdx & uiBit) != 0;
}
#endif
} // namespace

bool SystemVersion(OsVersionInfo* pkInfo)
{
    if (!pkInfo)
    {
        ErrorSetLast(ERR_NOACCESS);
        return false;
    }
    if (pkInfo->uiOSVersionInfoSize != VERSION_RECORD_SIZE)
    {
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return false;
    }
    utsname kName;
    if (uname(&kName) != 0)
    {
        ErrorSetLastFromErrno();
        return false;
    }
    unsigned int uiMajor = 0, uiMinor = 0, uiBuild = 0;
    // Fields that do not parse stay 0. Example: release "6.8" gives 6, 8 and 0, and parsing stops
    // at any suffix after the third number.
    std::sscanf(kName.release, "%u.%u.%u", &uiMajor, &uiMinor, &uiBuild);
    pkInfo->uiMajorVersion = uiMajor;
    pkInfo->uiMinorVersion = uiMinor;
    pkInfo->uiBuildNumber = uiBuild;
    pkInfo->uiPlatformId = PLATFORM_POSIX;
    // Each part is cut to 60 characters, and snprintf also truncates the whole string to fit the
    // field.
    std::snprintf(pkInfo->acCSDVersion, sizeof(pkInfo->acCSDVersion), "%.60s %.60s", kName.sysname,
                  kName.release);
    return true;
}

void SystemGetInfo(SystemInfo* pkInfo)
{
    if (!pkInfo)
        return;
#if defined(__x86_64__)
    pkInfo->usProcessorArchitecture = CPU_ARCHITECTURE_AMD64;
#elif defined(__i386__)
    pkInfo->usProcessorArchitecture = CPU_ARCHITECTURE_INTEL;
#elif defined(__aarch64__)
    pkInfo->usProcessorArchitecture = CPU_ARCHITECTURE_ARM64;
#else
    pkInfo->usProcessorArchitecture = CPU_ARCHITECTURE_UNKNOWN;
#endif
    const long iPageSize = sysconf(_SC_PAGESIZE);
    const long iProcessors = sysconf(_SC_NPROCESSORS_ONLN);
    // If sysconf fails, the page size falls back to 4096 and the processor count to 1.
    pkInfo->uiPageSize = iPageSize > 0 ? static_cast<std::uint32_t>(iPageSize) : 4096u;
    pkInfo->uiNumberOfProcessors = iProcessors > 0 ? static_cast<std::uint32_t>(iProcessors) : 1u;
}

bool SystemHasCpuFeature(std::uint32_t uiFeature)
{
#if defined(__i386__) || defined(__x86_64__)
    switch (uiFeature)
    {
    case CPU_FEATURE_MMX:
        return HasStandardFeature(CPUID_MMX);
    case CPU_FEATURE_XMMI:
        return HasStandardFeature(CPUID_SSE);
    case CPU_FEATURE_XMMI64:
        return HasStandardFeature(CPUID_SSE2);
    case CPU_FEATURE_3DNOW:
        return HasExtendedFeature(CPUID_3DNOW);
    // Feature codes not listed here are reported absent.
    default:
        return false;
    }
#else
    (void)uiFeature;
    return false;
#endif
}
} // namespace korvo::platform

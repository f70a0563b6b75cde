#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// Operating-system version and processor queries, in the shape of the Windows records.
namespace korvo::platform
{
enum PlatformId : std::uint32_t
{
    PLATFORM_WIN32S = 0,
    PLATFORM_WIN32_WINDOWS = 1, // the 9x family
    PLATFORM_WIN32_NT = 2,      // the NT family
    PLATFORM_POSIX = 0x100,     // not Windows at all
};

struct OsVersionInfo
{
    std::uint32_t uiOSVersionInfoSize; // 148, the size of the Windows record this stands for
    std::uint32_t uiMajorVersion;
    std::uint32_t uiMinorVersion;
    std::uint32_t uiBuildNumber;
    std::uint32_t uiPlatformId;
    char acCSDVersion[128];
};

// Windows processor architecture codes.
enum ProcessorArchitecture : std::uint16_t
{
    CPU_ARCHITECTURE_INTEL = 0,
    CPU_ARCHITECTURE_IA64 = 6,
    CPU_ARCHITECTURE_AMD64 = 9,
    CPU_ARCHITECTURE_ARM64 = 12,
    CPU_ARCHITECTURE_UNKNOWN = 0xFFFF,
};

struct SystemInfo
{
    std::uint16_t usProcessorArchitecture;
    std::uint32_t uiPageSize;
    std::uint32_t uiNumberOfProcessors;
};

// Windows processor feature numbers.
enum ProcessorFeature : std::uint32_t
{
    CPU_FEATURE_MMX = 3,
    CPU_FEATURE_XMMI = 6,
    CPU_FEATURE_3DNOW = 7,
    CPU_FEATURE_XMMI64 = 10,
};

// Fills the record; its size field must be 148 (else ERR_INSUFFICIENT_BUFFER). On POSIX the platform id
// is PLATFORM_POSIX and the version that of the kernel.
ZIVURI_TEST_API bool SystemVersion(OsVersionInfo* pkInfo);

ZIVURI_TEST_API void SystemGetInfo(SystemInfo* pkInfo);

ZIVURI_TEST_API bool SystemHasCpuFeature(std::uint32_t uiFeature);
} // namespace korvo::platform

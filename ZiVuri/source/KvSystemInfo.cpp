/*
 * Fills the static ms_Singleton with the detected Windows version, processor architecture,
 * processor count and processor feature bits. Detect runs OS detection first and skips processor
 * detection when that fails or finds an unknown Windows. ConfigureKorvoForSystem reads the
 * detected SSE bit and switches NiMatrix3's multiply functions to the SSE versions, so it only has
 * an effect after a successful Detect.
 */
#include "KvSystemInfo.h"

#include "Logger.h"
#include "platform/Error.h"
#include "platform/System.h"

#include <NiMatrix3.h>

#include <cstring>

namespace korvo
{
KvSystemInfo KvSystemInfo::ms_Singleton;

const char* const KvSystemInfo::ms_WindowsNames[11] = {"Not detected",
                                                       "Windows 95",
                                                       "Windows 98",
                                                       "Windows ME",
                                                       "Windows NT4",
                                                       "Windows 2000",
                                                       "Windows XP",
                                                       "Windows 2003",
                                                       "Windows Vista",
                                                       "Unknown Windows",
                                                       "New Windows (newer than XP)"};

namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\KvSystemInfo";
constexpr unsigned int LINE_GET_VERSION = 54;
constexpr std::uint32_t VERSION_RECORD_SIZE = 148;

struct ArchitectureName
{
    std::uint32_t uiArchitecture;
    const char* pcIdentifier;
};

// Any code not listed gives ARCHITECTURE_UNKNOWN and the text "unknown".
ArchitectureName NameArchitecture(std::uint16_t usCode)
{
    switch (usCode)
    {
    case platform::CPU_ARCHITECTURE_INTEL:
        return {KvSystemInfo::ARCHITECTURE_X86, "x86"};
    case platform::CPU_ARCHITECTURE_IA64:
        return {KvSystemInfo::ARCHITECTURE_IA64, "IA64"};
    case platform::CPU_ARCHITECTURE_AMD64:
        return {KvSystemInfo::ARCHITECTURE_X64, "x64"};
    default:
        return {KvSystemInfo::ARCHITECTURE_UNKNOWN, "unknown"};
    }
}

// Ties a platform feature query to the bit it sets and to the message logged for it.
struct FeatureQuery
{
    std::uint32_t uiSystemFeature;
    KvSystemInfo::eProcessorFeatures eFeature;
    const char* pcMessage;
};

// In bit order, which is also the order of the queries and of the messages.
constexpr FeatureQuery s_akFeatureQueries[] = {
    {platform::CPU_FEATURE_MMX, KvSystemInfo::PROCESSOR_FEATURE_MMX, "\tMMX support\n"},
    {platform::CPU_FEATURE_3DNOW, KvSystemInfo::PROCESSOR_FEATURE_3DNOW, "\t3Dnow support\n"},
    {platform::CPU_FEATURE_XMMI, KvSystemInfo::PROCESSOR_FEATURE_SSE, "\tSSE support\n"},
    {platform::CPU_FEATURE_XMMI64, KvSystemInfo::PROCESSOR_FEATURE_SSE2, "\tSSE2 support\n"},
};
} // namespace

// Some worked cases: NT 5.1 gives WINDOWS_XP and NT 5.3 gives WINDOWS_NEWER_THAN_XP. NT 6 with any
// minor gives WINDOWS_VISTA, and NT 7 or above gives WINDOWS_NEWER_THAN_XP. The 9x platform at
// 4.10 gives WINDOWS_98, and any other combination gives WINDOWS_UNKNOWN.
KvSystemInfo::eWindowsVersion
KvSystemInfo::ClassifyWindowsVersion(std::uint32_t uiPlatformId, std::uint32_t uiMajor, std::uint32_t uiMinor)
{
    if (uiPlatformId == platform::PLATFORM_WIN32_WINDOWS && uiMajor == 4)
    {
        switch (uiMinor)
        {
        case 0:
            return WINDOWS_95;
        case 10:
            return WINDOWS_98;
        case 90:
            return WINDOWS_ME;
        default:
            return WINDOWS_UNKNOWN;
        }
    }
    if (uiPlatformId == platform::PLATFORM_WIN32_NT)
    {
        if (uiMajor == 4)
            return uiMinor == 0 ? WINDOWS_NT4 : WINDOWS_UNKNOWN;
        if (uiMajor == 5)
        {
            switch (uiMinor)
            {
            case 0:
                return WINDOWS_2000;
            case 1:
                return WINDOWS_XP;
            case 2:
                return WINDOWS_2003;
            default:
                return WINDOWS_NEWER_THAN_XP;
            }
        }
        if (uiMajor == 6)
            return WINDOWS_VISTA;
        if (uiMajor >= 7)
            return WINDOWS_NEWER_THAN_XP;
    }
    return WINDOWS_UNKNOWN;
}

bool KvSystemInfo::DetectOS()
{
    platform::OsVersionInfo kInfo = {};
    kInfo.uiOSVersionInfoSize = VERSION_RECORD_SIZE;
    if (!platform::SystemVersion(&kInfo))
    {
        // Logs the platform error code and returns false, leaving m_eWindowsVersion as it was.
        Logger::SystemError(SOURCE_NAME, LINE_GET_VERSION, "GetVersionEx", platform::ErrorGetLast());
        return false;
    }
    // Not Windows at all: nothing is wrong, there is just no Windows version to name.
    if (kInfo.uiPlatformId == platform::PLATFORM_POSIX)
    {
        m_eWindowsVersion = WINDOWS_UNKNOWN;
        return true;
    }
    m_eWindowsVersion =
        ClassifyWindowsVersion(kInfo.uiPlatformId, kInfo.uiMajorVersion, kInfo.uiMinorVersion);
    // An unknown Windows counts as a failure, which makes Detect skip processor detection.
    if (m_eWindowsVersion == WINDOWS_UNKNOWN)
    {
        Logger::LogError(0, 0, "Invalid/Unknown Windows detected.\n");
        return false;
    }
    return true;
}

bool KvSystemInfo::DetectProcessors()
{
    Logger::Log(0, 1, "Detecting processors...\n");
    // Reset first so that a repeated call never keeps bits or text from an earlier one.
    m_uiProcessorFeatures = 0;
    m_uiProcessorArchitecture = 0;
    std::memset(m_acProcessorIdentifier, 0, sizeof(m_acProcessorIdentifier));
    m_uiProcessorCount = 0;

    platform::SystemInfo kInfo = {};
    platform::SystemGetInfo(&kInfo);
    const ArchitectureName kArchitecture = NameArchitecture(kInfo.usProcessorArchitecture);
    m_uiProcessorArchitecture = kArchitecture.uiArchitecture;
    // Copies at most size - 1 bytes, and the memset above zeroed the last byte, so the identifier
    // is always terminated.
    std::strncpy(m_acProcessorIdentifier, kArchitecture.pcIdentifier, sizeof(m_acProcessorIdentifier) - 1);
    m_uiProcessorCount = kInfo.uiNumberOfProcessors;

    // The first loop only sets bits and the second only logs them, both in table order.
    for (const FeatureQuery& kQuery : s_akFeatureQueries)
    {
        if (platform::SystemHasCpuFeature(kQuery.uiSystemFeature))
            m_uiProcessorFeatures |= kQuery.eFeature;
    }

    Logger::Log(0, 1, "\tDetected %i %s\n", static_cast<int>(m_uiProcessorCount), m_acProcessorIdentifier);
    for (const FeatureQuery& kQuery : s_akFeatureQueries)
    {
        if (m_uiProcessorFeatures & kQuery.eFeature)
            Logger::Log(0, 1, "%s", kQuery.pcMessage);
    }
    Logger::Log(0, 1, "\tEnd of processor detection\n");
    return true;
}

bool KvSystemInfo::Detect()
{
    if (!ms_Singleton.DetectOS())
        return false;
    return ms_Singleton.DetectProcessors();
}

void KvSystemInfo::ConfigureKorvoForSystem(bool bDisable)
{
    // Passing bDisable, or lacking the SSE bit, leaves NiMatrix3's current functions in place.
    if (bDisable || !IsProcessorFeaturePresent(PROCESSOR_FEATURE_SSE))
        return;
    Logger::Log(0, 0, "Enabling SSE-support...\n");
    NiMatrix3::SetMultiplyMatrixMatrixFunc(NiMatrix3::MultiplyMatrixMatrix_SSE);
    NiMatrix3::SetMultiplyMatrixPointFunc(NiMatrix3::MultiplyMatrixPoint_SSE);
}
} // namespace korvo

#pragma once

#include "ZiVuriExport.h"

#include <cstdint>

namespace korvo
{
// Detects once which operating system and processors the process runs on, logs what it found and
// answers queries about it. On a system other than Windows the version is "Unknown Windows" (9), set
// without an error, and the processors are detected from what that system offers.
class ZIVURI_API KvSystemInfo
{
public:
    enum eWindowsVersion : std::uint32_t
    {
        WINDOWS_NOT_DETECTED = 0,
        WINDOWS_95 = 1,
        WINDOWS_98 = 2,
        WINDOWS_ME = 3,
        WINDOWS_NT4 = 4,
        WINDOWS_2000 = 5,
        WINDOWS_XP = 6,
        WINDOWS_2003 = 7,
        WINDOWS_VISTA = 8,
        WINDOWS_UNKNOWN = 9,
        WINDOWS_NEWER_THAN_XP = 10
    };

    enum eProcessorFeatures : std::uint32_t
    {
        PROCESSOR_FEATURE_MMX = 1,
        PROCESSOR_FEATURE_3DNOW = 2,
        PROCESSOR_FEATURE_SSE = 4,
        PROCESSOR_FEATURE_SSE2 = 8
    };

    enum eProcessorArchitecture : std::uint32_t
    {
        ARCHITECTURE_NOT_DETECTED = 0,
        ARCHITECTURE_X86 = 1,
        ARCHITECTURE_X64 = 2,
        ARCHITECTURE_IA64 = 3,
        ARCHITECTURE_UNKNOWN = 4
    };

    static bool HasDetectionRun() { return ms_Singleton.m_eWindowsVersion != WINDOWS_NOT_DETECTED; }
    static eWindowsVersion GetWindowsVersion() { return ms_Singleton.m_eWindowsVersion; }
    static const char* GetWindowsName() { return ms_WindowsNames[ms_Singleton.m_eWindowsVersion]; }
    static bool IsWindows64() { return ms_Singleton.m_bWindows64; }
    static const char* GetProcessorIdentifier() { return ms_Singleton.m_acProcessorIdentifier; }
    static unsigned int GetProcessorCount() { return ms_Singleton.m_uiProcessorCount; }
    static unsigned int GetProcessorArchitecture() { return ms_Singleton.m_uiProcessorArchitecture; }
    // True when any of the feature bits is present.
    static bool IsProcessorFeaturePresent(eProcessorFeatures eFeatures)
    {
        return (ms_Singleton.m_uiProcessorFeatures & eFeatures) != 0;
    }
    // The same for a combination of feature bits given as a number (12: SSE or SSE2).
    static bool IsProcessorFeaturePresent(std::uint32_t uiFeatures)
    {
        return (ms_Singleton.m_uiProcessorFeatures & uiFeatures) != 0;
    }

    // The names of the versions, indexed by eWindowsVersion.
    static const char* const ms_WindowsNames[11];

    // The version, then (only when that succeeded) the processors.
    static bool Detect();
    // Switches the engine's matrix products to their SSE routines when SSE is present and not disabled.
    static void ConfigureKorvoForSystem(bool bDisable);

    // The version a Windows platform id and version number stand for; WINDOWS_UNKNOWN for combinations
    // no Windows ever had.
    static eWindowsVersion ClassifyWindowsVersion(std::uint32_t uiPlatformId, std::uint32_t uiMajor,
                                                  std::uint32_t uiMinor);

    KvSystemInfo(const KvSystemInfo&) = delete;
    KvSystemInfo& operator=(const KvSystemInfo&) = delete;

private:
    friend class ZiVuriSystemEventHandler;

    KvSystemInfo() = default;

    bool DetectOS();
    bool DetectProcessors();

    eWindowsVersion m_eWindowsVersion = WINDOWS_NOT_DETECTED;
    bool m_bWindows64 = false;
    char m_acProcessorIdentifier[32] = {};
    std::uint32_t m_uiProcessorFeatures = 0;
    std::uint32_t m_uiProcessorArchitecture = 0;
    std::uint32_t m_uiProcessorCount = 0;

    static KvSystemInfo ms_Singleton;
};
} // namespace korvo

/*
 * Tests KvSystemInfo's static detection and configuration. A table maps platform, major and minor
 * numbers to version enums and to the names in ms_WindowsNames. Detect then runs on the test
 * machine, and its results are checked against the standard library and against the log lines it
 * writes. Later tests query processor features as bit masks, and check that
 * ConfigureKorvoForSystem swaps NiMatrix3's global multiply function pointers only when SSE is
 * present and the call allows it. Each TEST_F calls Detect before it queries anything.
 */
#include "support/CapturingLogger.h"
#include "support/PlatformKind.h"

#include <KvSystemInfo.h>
#include <NiMatrix3.h>

#include "platform/System.h"

#include <gtest/gtest.h>

#include <thread>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Adds nothing to CapturingLoggerTest, which supplies the captured entries these tests compare.
class KvSystemInfoTest : public CapturingLoggerTest
{
};

TEST(KvSystemInfo, ClassifiesWindowsVersions)
{
    // Each row pairs an input triple with the enum it must classify to and the name stored for
    // that enum. Neighbours of known minors show where the split lies: 1 4 20 and 2 4 1 are
    // unknown, but 2 5 3 counts as newer than XP. Major 6 gives Vista for minors 0 and 1, majors 7
    // and 10 give newer than XP, and platforms 0 and 3 are unknown.
    const struct
    {
        std::uint32_t uiPlatform, uiMajor, uiMinor;
        KvSystemInfo::eWindowsVersion eVersion;
        const char* pcName;
    } akCases[] = {
        {1, 4, 0, KvSystemInfo::WINDOWS_95, "Windows 95"},
        {1, 4, 10, KvSystemInfo::WINDOWS_98, "Windows 98"},
        {1, 4, 90, KvSystemInfo::WINDOWS_ME, "Windows ME"},
        {1, 4, 20, KvSystemInfo::WINDOWS_UNKNOWN, "Unknown Windows"},
        {1, 5, 0, KvSystemInfo::WINDOWS_UNKNOWN, "Unknown Windows"},
        {2, 4, 0, KvSystemInfo::WINDOWS_NT4, "Windows NT4"},
        {2, 4, 1, KvSystemInfo::WINDOWS_UNKNOWN, "Unknown Windows"},
        {2, 3, 51, KvSystemInfo::WINDOWS_UNKNOWN, "Unknown Windows"},
        {2, 5, 0, KvSystemInfo::WINDOWS_2000, "Windows 2000"},
        {2, 5, 1, KvSystemInfo::WINDOWS_XP, "Windows XP"},
        {2, 5, 2, KvSystemInfo::WINDOWS_2003, "Windows 2003"},
        {2, 5, 3, KvSystemInfo::WINDOWS_NEWER_THAN_XP, "New Windows (newer than XP)"},
        {2, 6, 0, KvSystemInfo::WINDOWS_VISTA, "Windows Vista"},
        {2, 6, 1, KvSystemInfo::WINDOWS_VISTA, "Windows Vista"},
        {2, 7, 0, KvSystemInfo::WINDOWS_NEWER_THAN_XP, "New Windows (newer than XP)"},
        {2, 10, 0, KvSystemInfo::WINDOWS_NEWER_THAN_XP, "New Windows (newer than XP)"},
        {0, 4, 0, KvSystemInfo::WINDOWS_UNKNOWN, "Unknown Windows"},
        {3, 5, 0, KvSystemInfo::WINDOWS_UNKNOWN, "Unknown Windows"},
    };
    for (const auto& kCase : akCases)
    {
        EXPECT_EQ(KvSystemInfo::ClassifyWindowsVersion(kCase.uiPlatform, kCase.uiMajor, kCase.uiMinor),
                  kCase.eVersion)
            << kCase.uiPlatform << " " << kCase.uiMajor << "." << kCase.uiMinor;
        // ms_WindowsNames is indexed directly by the enum value, so this check also covers the
        // order of the array.
        EXPECT_STREQ(KvSystemInfo::ms_WindowsNames[kCase.eVersion], kCase.pcName);
    }
    // No input triple yields WINDOWS_NOT_DETECTED, so its name is checked on its own.
    EXPECT_STREQ(KvSystemInfo::ms_WindowsNames[KvSystemInfo::WINDOWS_NOT_DETECTED], "Not detected");
}

TEST_F(KvSystemInfoTest, DetectsThisSystemWithoutAnError)
{
    ASSERT_TRUE(KvSystemInfo::Detect());
    EXPECT_TRUE(KvSystemInfo::HasDetectionRun());
    if (korvo::test::IsPosixPlatform()) // no Windows version to find here
    {
        // Off Windows, Detect still succeeds and reports the unknown version and its name.
        EXPECT_EQ(KvSystemInfo::GetWindowsVersion(), KvSystemInfo::WINDOWS_UNKNOWN);
        EXPECT_STREQ(KvSystemInfo::GetWindowsName(), "Unknown Windows");
    }
    EXPECT_FALSE(KvSystemInfo::IsWindows64());
    // The processor count must agree with std::thread::hardware_concurrency on the same machine.
    EXPECT_EQ(KvSystemInfo::GetProcessorCount(), std::thread::hardware_concurrency());
#if defined(__x86_64__)
    EXPECT_STREQ(KvSystemInfo::GetProcessorIdentifier(), "x64");
    EXPECT_EQ(KvSystemInfo::GetProcessorArchitecture(), KvSystemInfo::ARCHITECTURE_X64);
    // Every x86-64 processor has MMX, SSE and SSE2.
    EXPECT_TRUE(KvSystemInfo::IsProcessorFeaturePresent(KvSystemInfo::PROCESSOR_FEATURE_MMX));
    EXPECT_TRUE(KvSystemInfo::IsProcessorFeaturePresent(KvSystemInfo::PROCESSOR_FEATURE_SSE));
    EXPECT_TRUE(KvSystemInfo::IsProcessorFeaturePresent(KvSystemInfo::PROCESSOR_FEATURE_SSE2));
#endif

    // The expected log is a header, then the count and identifier read back from KvSystemInfo,
    // then one line per present feature, then a closing line, all at id 0 and level 1. Features
    // appear in the fixed order MMX, 3DNow, SSE, SSE2, and absent ones write nothing.
    std::vector<LogEntry> kExpected = {Info(0, 1, "Detecting processors...\n"),
                                       Info(0, 1,
                                            "\tDetected " +
                                                std::to_string(KvSystemInfo::GetProcessorCount()) + " " +
                                                KvSystemInfo::GetProcessorIdentifier() + "\n")};
    const struct
    {
        KvSystemInfo::eProcessorFeatures eFeature;
        const char* pcText;
    } akFeatures[] = {{KvSystemInfo::PROCESSOR_FEATURE_MMX, "\tMMX support\n"},
                      {KvSystemInfo::PROCESSOR_FEATURE_3DNOW, "\t3Dnow support\n"},
                      {KvSystemInfo::PROCESSOR_FEATURE_SSE, "\tSSE support\n"},
                      {KvSystemInfo::PROCESSOR_FEATURE_SSE2, "\tSSE2 support\n"}};
    for (const auto& kFeature : akFeatures)
    {
        if (KvSystemInfo::IsProcessorFeaturePresent(kFeature.eFeature))
            kExpected.push_back(Info(0, 1, kFeature.pcText));
    }
    kExpected.push_back(Info(0, 1, "\tEnd of processor detection\n"));
    EXPECT_EQ(GetEntries(), kExpected);
}

TEST_F(KvSystemInfoTest, FeatureQueriesTestAnyOfTheBits)
{
    ASSERT_TRUE(KvSystemInfo::Detect());
    const bool bSSE = KvSystemInfo::IsProcessorFeaturePresent(KvSystemInfo::PROCESSOR_FEATURE_SSE);
    const bool bSSE2 = KvSystemInfo::IsProcessorFeaturePresent(KvSystemInfo::PROCESSOR_FEATURE_SSE2);
    // A feature argument works as a mask: the raw value 12 answers like "SSE or SSE2 present", so
    // the query is true when any bit of the mask is found. The empty mask 0 gives false.
    EXPECT_EQ(KvSystemInfo::IsProcessorFeaturePresent(static_cast<KvSystemInfo::eProcessorFeatures>(12)),
              bSSE || bSSE2);
    EXPECT_FALSE(KvSystemInfo::IsProcessorFeaturePresent(static_cast<KvSystemInfo::eProcessorFeatures>(0)));
    // The overload taking a plain integer, and the OR of the two enumerators, must answer like the
    // cast enum.
    EXPECT_EQ(KvSystemInfo::IsProcessorFeaturePresent(12), bSSE || bSSE2);
    EXPECT_EQ(KvSystemInfo::IsProcessorFeaturePresent(KvSystemInfo::PROCESSOR_FEATURE_SSE |
                                                      KvSystemInfo::PROCESSOR_FEATURE_SSE2),
              bSSE || bSSE2);
}

TEST_F(KvSystemInfoTest, ConfigureSwitchesTheMatrixProductsOnlyWhenAllowed)
{
    ASSERT_TRUE(KvSystemInfo::Detect());
    // The multiply pointers are process-wide, so they are set to the defaults and the log is
    // cleared first.
    NiMatrix3::SetMultiplyMatrixMatrixFunc(NiMatrix3::MultiplyMatrixMatrix_Default);
    NiMatrix3::SetMultiplyMatrixPointFunc(NiMatrix3::MultiplyMatrixPoint_Default);
    GetLogger().Clear();

    // With true, the defaults stay in place and nothing is logged, even on a machine with SSE.
    KvSystemInfo::ConfigureKorvoForSystem(true);
    EXPECT_EQ(NiMatrix3::GetMultiplyMatrixMatrixFunc(), &NiMatrix3::MultiplyMatrixMatrix_Default);
    EXPECT_EQ(NiMatrix3::GetMultiplyMatrixPointFunc(), &NiMatrix3::MultiplyMatrixPoint_Default);
    EXPECT_TRUE(GetEntries().empty());

    // The switch to the SSE products can only be observed where SSE is present.
    if (!KvSystemInfo::IsProcessorFeaturePresent(KvSystemInfo::PROCESSOR_FEATURE_SSE))
        GTEST_SKIP() << "no SSE here";
    KvSystemInfo::ConfigureKorvoForSystem(false);
    EXPECT_EQ(NiMatrix3::GetMultiplyMatrixMatrixFunc(), &NiMatrix3::MultiplyMatrixMatrix_SSE);
    EXPECT_EQ(NiMatrix3::GetMultiplyMatrixPointFunc(), &NiMatrix3::MultiplyMatrixPoint_SSE);
    // The switch is announced by one line at id 0 and level 0.
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 0, "Enabling SSE-support...\n")});

    // Restores the defaults so that later tests do not inherit the SSE products.
    NiMatrix3::SetMultiplyMatrixMatrixFunc(NiMatrix3::MultiplyMatrixMatrix_Default);
    NiMatrix3::SetMultiplyMatrixPointFunc(NiMatrix3::MultiplyMatrixPoint_Default);
}
} // namespace

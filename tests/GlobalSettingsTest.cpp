/*
 * Tests the settings singleton. It covers the default instance that exists from load, swapping in
 * another block through the protected SetSingleton, and reading INI files with clamping and
 * fallbacks. It also covers the setters, Apply pushing the logging switches into the Logger, and
 * loading the string table for the chosen language. The fixture keeps a reference to the default
 * instance and reinstalls it in TearDown, so a test that installs or shuts down the singleton
 * leaves the next test as it found it. TearDown also shuts the string table down and restores the
 * working folder when a test entered the scratch folder.
 */
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"

#include <GlobalSettings.h>
#include <StringTable.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace korvo;
using namespace korvo::test;

namespace
{
// A block of the game's own, to install in place of the default one.
class GameSettings : public GlobalSettings
{
public:
    // Makes the protected static SetSingleton callable from the tests.
    static void Install(GlobalSettings* pkSettings) { SetSingleton(pkSettings); }
    int m_iReads = 0;
};

class GlobalSettingsTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        // Holding a reference keeps the default alive while another block is installed or the
        // singleton is shut down.
        m_spDefault = GlobalSettings::GetSingleton();
        m_spSettings = new GameSettings;
    }
    void TearDown() override
    {
        GameSettings::Install(m_spDefault);
        StringTable::Shutdown();
        // Restores the folder only when EnterScratchFolder ran.
        if (!m_kOldFolder.empty())
            std::filesystem::current_path(m_kOldFolder);
        CapturingLoggerTest::TearDown();
    }

    // Runs the rest of the test in the scratch folder, where "./Text" is looked for.
    void EnterScratchFolder()
    {
        m_kOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_kFolder.Path());
    }

    GlobalSettingsPtr m_spDefault;
    NiPointer<GameSettings> m_spSettings;
    ScratchFolder m_kFolder;
    std::filesystem::path m_kOldFolder;
};

// The values a block has before anything is read or set.
void ExpectDefaults(const GlobalSettings& kSettings)
{
    EXPECT_FALSE(kSettings.GetEnableLog());
    EXPECT_EQ(kSettings.GetLogLevel(), 1);
    EXPECT_FALSE(kSettings.GetFlushLog());
    EXPECT_FALSE(kSettings.GetDisableOptimizations());
    EXPECT_FALSE(kSettings.GetEnableInternalDebug());
    EXPECT_EQ(kSettings.GetUnitFactor(), 1.0f);
    EXPECT_EQ(kSettings.GetLanguage(), "EN");
}

TEST_F(GlobalSettingsTest, TheDefaultInstanceExistsFromLoad)
{
    ASSERT_NE(m_spDefault, nullptr);
    ExpectDefaults(*m_spDefault);
    EXPECT_TRUE(m_spDefault->IsExactKindOf(&GlobalSettings::m_RTTI));
    EXPECT_STREQ(GlobalSettings::m_RTTI.GetName(), "GlobalSettings");
    EXPECT_EQ(GlobalSettings::m_RTTI.GetBaseRTTI(), nullptr);
    EXPECT_STREQ(GlobalSettings::GetGeneralSectionName(), "General");
    EXPECT_STREQ(GlobalSettings::GetDebugSectionName(), "Debug");

    GameSettings::Install(m_spSettings);
    EXPECT_EQ(GlobalSettings::GetSingleton(), m_spSettings.Get());
    // One reference comes from the fixture and one from the singleton slot.
    EXPECT_EQ(m_spSettings->GetRefCount(), 2u);
    EXPECT_TRUE(GlobalSettings::IsKindOf(&GlobalSettings::m_RTTI, GlobalSettings::GetSingleton()));
    // Shutdown empties the slot and drops its reference, which brings the count back to 1.
    GlobalSettings::Shutdown();
    EXPECT_EQ(GlobalSettings::GetSingleton(), nullptr);
    EXPECT_EQ(m_spSettings->GetRefCount(), 1u);
}

TEST_F(GlobalSettingsTest, ReadTakesPresentKeysAndClampsTheLevel)
{
    // Empty values, an unreadable bool and the name __default leave the defaults. LogLevel is
    // clamped to [0, 100], and bools accept TRUE, true and 1. A language of 258 characters is
    // kept, while one of 259 is refused and EN stays.
    const struct
    {
        std::string kIni;
        void (*pfnCheck)(const GlobalSettings&);
    } akCases[] = {
        {"", ExpectDefaults},
        {"[General]\nLanguage=\nUnitFactor=\n[Debug]\nEnableLog=maybe\nLogLevel=\n", ExpectDefaults},
        {"[General]\nLanguage=__default\n", ExpectDefaults},
        {"[Debug]\nLogLevel=250\n", [](const GlobalSettings& k) { EXPECT_EQ(k.GetLogLevel(), 100); }},
        {"[Debug]\nLogLevel=-3\n", [](const GlobalSettings& k) { EXPECT_EQ(k.GetLogLevel(), 0); }},
        {"[Debug]\nEnableLog=TRUE\nLogLevel=3\nFlushLog=1\nDisableOptimizations=true\nEnableInternalDebug=1\n"
         "[General]\nUnitFactor=0.01\nLanguage=DE\n",
         [](const GlobalSettings& k)
         {
             EXPECT_TRUE(k.GetEnableLog());
             EXPECT_EQ(k.GetLogLevel(), 3);
             EXPECT_TRUE(k.GetFlushLog());
             EXPECT_TRUE(k.GetDisableOptimizations());
             EXPECT_TRUE(k.GetEnableInternalDebug());
             EXPECT_EQ(k.GetUnitFactor(), 0.01f);
             EXPECT_EQ(k.GetLanguage(), "DE");
         }},
        {"[General]\nLanguage=" + std::string(258, 'L') + "\n",
         [](const GlobalSettings& k) { EXPECT_EQ(k.GetLanguage().GetLength(), 258u); }},
        {"[General]\nLanguage=" + std::string(259, 'L') + "\n",
         [](const GlobalSettings& k) { EXPECT_EQ(k.GetLanguage(), "EN"); }},
    };
    // A fresh block is made for each case, so no case sees values left by another.
    for (const auto& kCase : akCases)
    {
        NiPointer<GameSettings> spSettings = new GameSettings;
        const std::string kFile = m_kFolder.Write("game.ini", kCase.kIni);
        // Read reports success for every case, and nothing is logged across all of them.
        EXPECT_TRUE(spSettings->Read(kFile.c_str()));
        SCOPED_TRACE(kCase.kIni);
        kCase.pfnCheck(*spSettings);
    }
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(GlobalSettingsTest, SettersStoreAndTheLevelIsClamped)
{
    // 101 clamps to 100 and -1 clamps to 0.
    m_spSettings->SetLogLevel(101);
    EXPECT_EQ(m_spSettings->GetLogLevel(), 100);
    m_spSettings->SetLogLevel(-1);
    EXPECT_EQ(m_spSettings->GetLogLevel(), 0);
    m_spSettings->SetLogLevel(42);
    EXPECT_EQ(m_spSettings->GetLogLevel(), 42);
    m_spSettings->SetLanguage("FR");
    EXPECT_EQ(m_spSettings->GetLanguage(), "FR");
    m_spSettings->SetUnitFactor(2.5f);
    EXPECT_EQ(m_spSettings->GetUnitFactor(), 2.5f);

    const std::string kFile = m_kFolder.Write("game.ini", "[Debug]\nEnableLog=true\n");
    // Write reports success, yet the file reads back as before, still with EnableLog=true,
    // although this block's EnableLog is false.
    EXPECT_TRUE(m_spSettings->Write(kFile.c_str()));
    EXPECT_EQ(m_kFolder.Read("game.ini"), "[Debug]\nEnableLog=true\n");
}

TEST_F(GlobalSettingsTest, ApplyPushesTheLoggingSwitches)
{
    // Logging is on when either EnableLog or EnableInternalDebug is set. The level and the flush
    // state are pushed in every case. One Info entry with the level is written only when logging
    // is on.
    const struct
    {
        bool bEnableLog;
        bool bInternalDebug;
        int iLevel;
        bool bFlush;
        bool bLogging;
    } akCases[] = {
        {true, false, 2, true, true},
        {false, true, 0, false, true},
        {false, false, 3, true, false},
    };
    for (const auto& kCase : akCases)
    {
        GetLogger().Clear();
        m_spSettings->SetEnableLog(kCase.bEnableLog);
        m_spSettings->SetEnableInternalDebug(kCase.bInternalDebug);
        m_spSettings->SetLogLevel(kCase.iLevel);
        m_spSettings->SetFlushLog(kCase.bFlush);
        EXPECT_TRUE(m_spSettings->Apply());
        EXPECT_EQ(Logger::IsLoggingEnabled(), kCase.bLogging);
        EXPECT_EQ(Logger::GetLogLevel(), static_cast<unsigned int>(kCase.iLevel));
        EXPECT_EQ(Logger::GetLogFlushState(), kCase.bFlush);
        std::vector<LogEntry> kExpected;
        if (kCase.bLogging)
            kExpected.push_back(Info(0, 0, "\nLogLevel: " + std::to_string(kCase.iLevel) + "\n"));
        EXPECT_EQ(GetEntries(), kExpected);
    }
}

TEST_F(GlobalSettingsTest, LoadStringTableReadsTheLanguageFileOrReports)
{
    // The language file is looked for at ./Text/<language>.txt, relative to the working folder.
    EnterScratchFolder();
    StringTable::ms_ErrorString = "old";
    m_spSettings->SetLanguage("DE");
    EXPECT_FALSE(m_spSettings->LoadStringTable());
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Error(0, 0, "Failed to load string-file ./Text/DE.txt\n"),
                                                   Error(0, 0, "Loading strings failed - Ignored\n")}));
    // An id with no loaded text gives "StringTableError", even with ms_ErrorString set to "old".
    EXPECT_EQ(StringTable::GetString(1), "StringTableError");

    // The second entry lacks its closing ###, so parsing stops with a syntax error.
    m_kFolder.Write("Text/DE.txt", "#1# Eins ###\n#2# Zwei");
    GetLogger().Clear();
    EXPECT_FALSE(m_spSettings->LoadStringTable());
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{
                  Error(0, 0, "Syntax Error in Language File: Expected end of string, found:\n(null)\n"),
                  Error(0, 0, "Loading strings failed - Ignored\n")}));
    EXPECT_EQ(StringTable::GetString(1), "Eins"); // texts before the error stay

    // Shutdown empties the table, so the next load starts from nothing.
    StringTable::Shutdown();
    m_kFolder.Write("Text/DE.txt", "#1# Eins ###\n#2# Zwei ###\n");
    GetLogger().Clear();
    EXPECT_TRUE(m_spSettings->LoadStringTable());
    EXPECT_TRUE(GetEntries().empty());
    EXPECT_EQ(StringTable::GetString(2), "Zwei");
    // Id 3 is not in the file.
    EXPECT_EQ(StringTable::GetString(3), "StringTableError");
}
} // namespace

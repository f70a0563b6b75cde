#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <GlobalSettings.h>
#include <PackFileManager.h>
#include <StringTable.h>
#include <platform/Module.h>
#include <platform/PathOps.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace korvo;
using namespace korvo::test;

namespace
{
std::string ExecutableFolder()
{
    char acExecutable[platform::PATH_BUFFER_SIZE];
    EXPECT_GT(platform::ModuleFileName(acExecutable, sizeof(acExecutable)), 0u);
    return std::filesystem::path(acExecutable).parent_path().string();
}

// Removes a file on the way out.
struct RemovedAtEnd
{
    std::string kPath;
    ~RemovedAtEnd()
    {
        std::error_code kError;
        std::filesystem::remove(kPath, kError);
    }
};
} // namespace

TEST(ConfigurationHost, ReadsAppliesAndLoadsItsTextFromAnArchiveAndFromTheDisk)
{
    DebugOutputCapture kDebugOutput;
    kDebugOutput.Start();
    ASSERT_TRUE(Logger::Startup());
    CapturingLogger* pkLogger = new CapturingLogger;

    // A language of its own, so that hosts running side by side do not meet beside the executable.
    const std::string kLanguage = "H" + std::to_string(std::random_device()() % 1000000);
    ScratchFolder kFolder;
    const std::string kIni =
        kFolder.Write("Game.ini", "[General]\r\nLanguage=" + kLanguage +
                                      "\r\nUnitFactor=0.5\r\n[Debug]\r\nEnableLog=true\r\n"
                                      "LogLevel=2\r\nFlushLog=1\r\n");
    kFolder.Write("Text/" + kLanguage + ".txt", "// loose file\n#1# From the disk ###\n#2# Second ###\n");
    const std::filesystem::path kOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(kFolder.Path());

    // Settings read and applied: the logger now passes level 2 and flushes the logs it opens.
    GlobalSettings* pkSettings = GlobalSettings::GetSingleton();
    ASSERT_NE(pkSettings, nullptr);
    EXPECT_FALSE(Logger::IsLoggingEnabled() && Logger::GetLogLevel() == 2);
    ASSERT_TRUE(pkSettings->Read(kIni.c_str()));
    EXPECT_EQ(pkSettings->GetLanguage(), kLanguage.c_str());
    EXPECT_EQ(pkSettings->GetUnitFactor(), 0.5f);
    ASSERT_TRUE(pkSettings->Apply());
    EXPECT_TRUE(Logger::IsLoggingEnabled());
    EXPECT_EQ(Logger::GetLogLevel(), 2u);
    EXPECT_TRUE(Logger::GetLogFlushState());
    EXPECT_EQ(pkLogger->GetEntries(), std::vector<LogEntry>{Info(0, 0, "\nLogLevel: 2\n")});

    // The text from a pack archive: "./Text/<language>.txt" is taken relative to the executable's folder.
    ZipWriter kZip;
    kZip.AddDeflated("Text/" + kLanguage + ".txt", "#1# From the archive ###\r\n#2# Zweite ###\r\n");
    kZip.AddStored("padding.bin", std::string(200, '#'));
    RemovedAtEnd kArchive{
        (std::filesystem::path(ExecutableFolder()) / ("host-" + kLanguage + ".kvf")).string()};
    {
        std::ofstream(kArchive.kPath, std::ios::binary) << kZip.Build();
    }
    ASSERT_TRUE(PackFileManager::Startup());
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.kPath.c_str()));
    pkLogger->Clear();
    ASSERT_TRUE(pkSettings->LoadStringTable());
    EXPECT_EQ(StringTable::GetString(1), "From the archive");
    EXPECT_EQ(StringTable::GetString(2), "Zweite");
    EXPECT_EQ(StringTable::GetString(3), "StringTableError");
    EXPECT_TRUE(pkLogger->GetEntries().empty());

    // Without the archive the same name is read from the disk, relative to the current folder.
    PackFileManager::Shutdown();
    StringTable::Shutdown();
    pkLogger->Clear();
    ASSERT_TRUE(pkSettings->LoadStringTable());
    EXPECT_EQ(StringTable::GetString(1), "From the disk");
    EXPECT_EQ(StringTable::GetString(2), "Second");
    EXPECT_TRUE(pkLogger->GetEntries().empty());

    // Shutdown in the host's order.
    StringTable::Shutdown();
    EXPECT_EQ(pkLogger->GetEntries(),
              std::vector<LogEntry>{Info(0, 0, "\nStringTable Shutdown: The table contains 2 strings\n\n")});
    GlobalSettings::Shutdown();
    EXPECT_EQ(GlobalSettings::GetSingleton(), nullptr);
    Logger::Shutdown();
    Logger::EnableLogging(false);
    std::filesystem::current_path(kOldFolder);
    kDebugOutput.Stop();
}

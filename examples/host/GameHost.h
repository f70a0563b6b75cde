#pragma once

#include "SampleScene.h"

#include <ZiVuri/IScript.h>

#include <NiTexture.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class HostLogger;
class HostSettings;

namespace korvo
{
class IScriptSystem;
}

struct HostOptions
{
    // The game folder as the user gave it.
    std::string kGameFolder;
    // Where the last frame's screen is written as PNG; empty for none.
    std::string kSnapshot;
    // Stop right after start-up (for timing it).
    bool bStartupOnly = false;
};

// Runs a game the way the library expects a game to: set-up (logger, settings, texts, pack archives,
// textures, scripts), SYSTEM_STARTUP, frames of the game clock, scripts and scene, a save and a load,
// SYSTEM_SHUTDOWN. Everything it did is summed up in a few lines; the log file holds the details.
class GameHost
{
public:
    explicit GameHost(HostOptions kOptions);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // True when the whole game ran; the summary then holds its lines, otherwise GetError holds one line.
    bool Run();
    const std::vector<std::string>& GetSummary() const { return m_kSummary; }
    const std::string& GetError() const { return m_kError; }

private:
    bool OpenGameFolder();
    bool StartLogger();
    bool ReadSettings();
    bool RegisterArchives();
    bool LoadText();
    bool FindTextures();
    bool StartScripts();
    bool PostStartup();
    bool RunFrames();
    bool SaveAndLoad();
    bool WriteSnapshot();
    void Shutdown();

    bool Fail(const std::string& kLine);
    // Fails with what, followed by the first error the library logged, if it logged one.
    bool FailWith(const std::string& kWhat);
    // Fails as FailWith when the library has logged an error (while logging is on).
    bool CheckLoggedErrors(const std::string& kWhat);
    // The name of a file of the game folder in the library's normal form (absolute, lower case).
    std::string NiceName(const std::string& kRelative) const;
    // A name of the game folder, as the summary shows it.
    std::string Shown(const std::string& kNiceOrNative) const;
    // "Packs/Data.kvf" when the library reads the file from an archive, else "the disk".
    // Where the library reads the file from: "Packs/Data.kvf" for an archive, "disk Textures/wall.png".
    std::string Origin(const std::string& kNiceName) const;
    std::vector<std::string> FindScriptNames() const;
    void Say(const std::string& kLine) { m_kSummary.push_back(kLine); }
    double MillisecondsSince(std::chrono::steady_clock::time_point kStart) const;

    HostOptions m_kOptions;
    std::filesystem::path m_kFolder;
    std::string m_kNiceFolder;
    std::filesystem::path m_kOldFolder;
    std::filesystem::path m_kLogFile;
    std::filesystem::path m_kSaveFile;
    HostLogger* m_pkLogger = nullptr;
    HostSettings* m_pkSettings = nullptr;
    bool m_bLibraryStarted = false;
    bool m_bShutDown = false;
    std::chrono::steady_clock::time_point m_kSetupStart;
    std::vector<NiTexturePtr> m_kTextures;
    korvo::IScriptSystem* m_pkScriptSystem = nullptr;
    std::vector<NiPointer<korvo::IScript>> m_kScripts;
    std::unique_ptr<SampleScene> m_spScene;
    std::vector<std::string> m_kSummary;
    std::string m_kError;
};

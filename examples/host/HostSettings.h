#pragma once

#include <ZiVuri/GlobalSettings.h>

#include <string>
#include <vector>

// The game's settings: the library's own keys ("General", "Debug") and the host's, in section "Host":
// Frames and FrameRate (game time runs in fixed steps of 1 / FrameRate seconds), StartScript (whose
// function start() begins the game), TexturePath (relative to the game folder) and Texture[0..] (the
// textures the sign flips through).
class HostSettings : public korvo::GlobalSettings
{
    NiDeclareRTTI(HostSettings);

public:
    static const unsigned int MAX_TEXTURES = 8;

    // Makes the host's settings the library's global settings.
    static HostSettings* Install();

    // False when a key the host needs is missing or unreadable; GetProblem says which.
    bool Read(const char* pcFile) override;
    const std::string& GetProblem() const { return m_kProblem; }

    int GetFrames() const { return m_iFrames; }
    float GetFrameRate() const { return m_fFrameRate; }
    const std::string& GetStartScript() const { return m_kStartScript; }
    const std::string& GetTexturePath() const { return m_kTexturePath; }
    const std::vector<std::string>& GetTextures() const { return m_kTextures; }

protected:
    HostSettings() = default;
    ~HostSettings() override = default;

private:
    bool Refuse(const std::string& kProblem);

    std::string m_kProblem;
    int m_iFrames = 0;
    float m_fFrameRate = 0.0f;
    std::string m_kStartScript;
    std::string m_kTexturePath = "Textures";
    std::vector<std::string> m_kTextures;
};

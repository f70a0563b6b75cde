/*
 * Reads the library's settings through the base class, then the host's section. Keys are checked
 * in a fixed order, and reading stops at the first bad one, leaving a line for GetProblem.
 */
#include "HostSettings.h"

#include <ZiVuri/TString.h>

using namespace korvo;

NiImplementRTTI(HostSettings, GlobalSettings);

namespace
{
const char* const HOST_SECTION = "Host";
const unsigned int VALUE_SIZE = 260;
} // namespace

HostSettings* HostSettings::Install()
{
    // The new object is handed to SetSingleton and returned to the caller.
    HostSettings* pkSettings = new HostSettings;
    SetSingleton(pkSettings);
    return pkSettings;
}

bool HostSettings::Read(const char* pcFile)
{
    // The base result is ignored, so only the host's keys decide the return value; m_kProblem is
    // reset so a problem from an earlier read does not survive a good one.
    GlobalSettings::Read(pcFile);
    m_kProblem.clear();
    if (!ReadValue(pcFile, HOST_SECTION, "Frames", m_iFrames) || m_iFrames <= 0)
        return Refuse("[Host] Frames must be a whole number above 0");
    // The comparison is negated so that a value that is not a number fails too, as well as values
    // under 1.
    if (!ReadValue(pcFile, HOST_SECTION, "FrameRate", m_fFrameRate) || !(m_fFrameRate >= 1.0f))
        return Refuse("[Host] FrameRate must be a number of frames per second, 1 or more");
    char acValue[VALUE_SIZE];
    if (!ReadValue(pcFile, HOST_SECTION, "StartScript", VALUE_SIZE, acValue) || !acValue[0])
        return Refuse("[Host] StartScript must name the script that starts the game");
    m_kStartScript = acValue;
    if (ReadValue(pcFile, HOST_SECTION, "TexturePath", VALUE_SIZE, acValue) && acValue[0])
        m_kTexturePath = acValue;
    // Texture[0], Texture[1], ...: a key that is absent keeps the default text.
    TString<char> akTextures[MAX_TEXTURES];
    for (TString<char>& kTexture : akTextures)
        kTexture = ms_DefaultString;
    ReadValues(pcFile, HOST_SECTION, "Texture", MAX_TEXTURES, akTextures);
    m_kTextures.clear();
    // Keys left at the default or set empty are dropped, so gaps are skipped and the rest are kept
    // in index order: Texture[0]=a and Texture[2]=c give a, c.
    for (const TString<char>& kTexture : akTextures)
        if (kTexture.GetString() && kTexture != ms_DefaultString && kTexture.GetString()[0])
            m_kTextures.push_back(kTexture.GetString());
    if (m_kTextures.empty())
        return Refuse("[Host] Texture[0] must name a texture");
    return true;
}

bool HostSettings::Refuse(const std::string& kProblem)
{
    m_kProblem = kProblem;
    return false;
}

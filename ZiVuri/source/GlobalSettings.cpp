/*
 * Holds engine-wide logging, debug, unit and language settings behind a replaceable ref-counted
 * singleton. Read fills the fields from the Debug and General sections of a settings file. Apply
 * pushes the logging fields to Logger, and LoadStringTable loads the text file named by the
 * language into StringTable.
 */
#include "GlobalSettings.h"

#include "Logger.h"
#include "PackFileManager.h"
#include "StringTable.h"

#include <cstdio>
#include <new>

namespace korvo
{
NiImplementRootRTTI(GlobalSettings);

const char* const GlobalSettings::ms_GeneralSectionName = "General";
const char* const GlobalSettings::ms_DebugSectionName = "Debug";
// The default instance, made when the library is loaded.
GlobalSettingsPtr GlobalSettings::ms_Singleton = new (std::nothrow) GlobalSettings;

namespace
{
constexpr unsigned int NAME_SIZE = 260;
} // namespace

// Logging starts off, at level 1 inside the range 0 to 100, with unit factor 1 and language EN.
GlobalSettings::GlobalSettings()
    : m_bEnableLog(false), m_iLogLevel(1), m_iMinLogLevel(0), m_iMaxLogLevel(100), m_bFlushLog(false),
      m_bDisableOptimizations(false), m_bEnableInternalDebug(false), m_fUnitFactor(1.0f), m_Language("EN")
{
}

GlobalSettings::~GlobalSettings() = default;

void GlobalSettings::SetSingleton(GlobalSettings* pkSettings)
{
    // Assigning to the counted pointer drops the reference to the previous instance; Shutdown
    // drops it by assigning null.
    ms_Singleton = pkSettings;
}

void GlobalSettings::Shutdown()
{
    ms_Singleton = nullptr;
}

void GlobalSettings::SetLogLevel(int iLevel)
{
    // Clamps to [m_iMinLogLevel, m_iMaxLogLevel]; with the defaults, 250 becomes 100 and -5
    // becomes 0.
    if (iLevel > m_iMaxLogLevel)
        iLevel = m_iMaxLogLevel;
    else if (iLevel < m_iMinLogLevel)
        iLevel = m_iMinLogLevel;
    m_iLogLevel = iLevel;
}

bool GlobalSettings::Read(const char* pcFile)
{
    ReadValue(pcFile, ms_DebugSectionName, "EnableLog", m_bEnableLog);
    int iLevel = 0;
    // The level changes only when ReadValue reports success, and it passes through the clamp.
    if (ReadValue(pcFile, ms_DebugSectionName, "LogLevel", iLevel))
        SetLogLevel(iLevel);
    ReadValue(pcFile, ms_DebugSectionName, "FlushLog", m_bFlushLog);
    ReadValue(pcFile, ms_DebugSectionName, "DisableOptimizations", m_bDisableOptimizations);
    ReadValue(pcFile, ms_DebugSectionName, "EnableInternalDebug", m_bEnableInternalDebug);
    ReadValue(pcFile, ms_GeneralSectionName, "UnitFactor", m_fUnitFactor);
    char acLanguage[NAME_SIZE];
    if (ReadValue(pcFile, ms_GeneralSectionName, "Language", sizeof(acLanguage), acLanguage))
        m_Language = acLanguage;
    return true;
}

bool GlobalSettings::Write(const char*)
{
    return true;
}

bool GlobalSettings::Apply()
{
    // Logging is turned on when either the log flag or the internal debug flag is set.
    Logger::EnableLogging(m_bEnableLog || m_bEnableInternalDebug);
    Logger::SetLogLevel(static_cast<unsigned int>(m_iLogLevel));
    Logger::SetLogFlushState(m_bFlushLog);
    Logger::Log(0, 0, "\nLogLevel: %i\n", m_iLogLevel);
    return true;
}

bool GlobalSettings::LoadStringTable()
{
    StringTable::ms_ErrorString = "StringTableError";
    char acPath[NAME_SIZE];
    const char* pcLanguage = m_Language.GetString();
    // The default language builds ./Text/EN.txt and a null language gives ./Text/.txt. snprintf
    // cuts an overlong path to fit the buffer.
    std::snprintf(acPath, sizeof(acPath), "./Text/%s.txt", pcLanguage ? pcLanguage : "");
    NiPointer<MemoryStream> spText = PackFileManager::LoadFileToMemory(acPath);
    if (!spText || !spText->GetBuffer())
    {
        Logger::LogError(0, 0, "Failed to load string-file %s\n", acPath);
        Logger::LogError(0, 0, "Loading strings failed - Ignored\n");
        return false;
    }
    const bool bParsed = StringTable::ParseFile(spText->GetBuffer());
    // The text buffer is released only after ParseFile has finished with it.
    spText = nullptr;
    if (!bParsed)
    {
        Logger::LogError(0, 0, "Loading strings failed - Ignored\n");
        return false;
    }
    return true;
}
} // namespace korvo

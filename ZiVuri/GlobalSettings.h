#pragma once

#include "Settings.h"
#include "TString.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiRTTI.h>

namespace korvo
{
class GlobalSettings;
typedef NiPointer<GlobalSettings> GlobalSettingsPtr;

// The process-wide options the library itself needs: the logging switches, two debugging switches, the
// world unit factor and the language of the text. A default instance exists from load; a game with keys
// of its own derives from this class and installs its instance with SetSingleton. Reading, applying and
// loading the texts happen only when the host asks for them.
class ZIVURI_API GlobalSettings : public Settings
{
public:
    // Reads the keys of "Debug" and "General"; a key that is absent or unreadable keeps its value.
    bool Read(const char* pcFile) override;
    // Writes nothing: a derived class writes its own keys.
    bool Write(const char* pcFile) override;

    NiDeclareRootRTTI(GlobalSettings);

public:
    // Pushes the logging switches into the logger.
    virtual bool Apply();

    // Loads "./Text/<language>.txt" from a pack archive or the disk into the string table.
    bool LoadStringTable();

    static GlobalSettings* GetSingleton() { return ms_Singleton; }
    // Releases the instance; the pointer stays null.
    static void Shutdown();

    static const char* GetGeneralSectionName() { return ms_GeneralSectionName; }
    static const char* GetDebugSectionName() { return ms_DebugSectionName; }

    bool GetEnableLog() const { return m_bEnableLog; }
    void SetEnableLog(bool bEnable) { m_bEnableLog = bEnable; }
    int GetLogLevel() const { return m_iLogLevel; }
    // Clamped to the level's bounds.
    void SetLogLevel(int iLevel);
    bool GetFlushLog() const { return m_bFlushLog; }
    void SetFlushLog(bool bFlush) { m_bFlushLog = bFlush; }
    bool GetDisableOptimizations() const { return m_bDisableOptimizations; }
    void SetDisableOptimizations(bool bDisable) { m_bDisableOptimizations = bDisable; }
    bool GetEnableInternalDebug() const { return m_bEnableInternalDebug; }
    void SetEnableInternalDebug(bool bEnable) { m_bEnableInternalDebug = bEnable; }
    float GetUnitFactor() const { return m_fUnitFactor; }
    void SetUnitFactor(float fFactor) { m_fUnitFactor = fFactor; }
    const TString<char>& GetLanguage() const { return m_Language; }
    void SetLanguage(const TString<char>& kLanguage) { m_Language = kLanguage; }

    // The installed instance (one reference held) and the section names.
    static GlobalSettingsPtr ms_Singleton;
    static const char* const ms_GeneralSectionName;
    static const char* const ms_DebugSectionName;

protected:
    GlobalSettings();
    ~GlobalSettings() override;

    // Installs the instance in place of the current one.
    static void SetSingleton(GlobalSettings* pkSettings);

    bool m_bEnableLog;
    int m_iLogLevel;
    int m_iMinLogLevel;
    int m_iMaxLogLevel;
    bool m_bFlushLog;
    bool m_bDisableOptimizations;
    bool m_bEnableInternalDebug;
    float m_fUnitFactor;
    TString<char> m_Language;
};
} // namespace korvo

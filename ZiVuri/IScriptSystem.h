#pragma once

#include "CriticalSection.h"
#include "IScript.h"
#include "ScriptStats.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiTPointerList.h>
#include <NiTStringPointerMap.h>

#include <cstdint>

namespace korvo
{
class FileFinder;

// Base class of the one script system of the process. The host derives the concrete system for its
// script language (source files "*.lua") and creates one instance; the static front ends forward to it
// and are safe to call when there is none. Above the language this class keeps the registry of live
// scripts by name, the preloaded scripts that are kept alive, reloading, the switches the concrete
// system reads and the accumulated statistics.
//
// Locks: the map lock guards the script map, the preload lock guards the preloaded list. When both are
// held the preload lock is taken first; a reload of all scripts holds both while it calls Reload.
class ZIVURI_API IScriptSystem
{
public:
    static const unsigned int MAP_BUCKETS = 37;
    static const unsigned int DIRECTORY_SIZE = 260;
    // A directory this long or longer leaves no room for the file pattern: nothing is preloaded.
    static const unsigned int PRELOAD_DIRECTORY_LIMIT = 252;

    static IScriptSystem* GetSingleton() { return ms_Singleton; }

    // The system's DoLoadScript; null when there is no system or the script cannot be loaded.
    static NiPointer<IScript> LoadScript(const char* pcName);
    static NiPointer<IScript> LoadScript(const char* pcName, const char* pcSecondName);
    static void ReloadAllScripts();
    // Reloads the script registered under exactly this name; false when there is none.
    static bool ReloadScript(const char* pcName);
    // Empties the preloaded list and the script schedule; the system stays.
    static void Reset();

    // Keeps the script alive in the preloaded list; a name already preloaded (in any letter case)
    // counts as done without asking the system.
    static bool PreloadScript(const char* pcName);
    static bool RemovePreloadedScript(const char* pcName);
    static bool RemovePreloadedScript(IScript* pkScript);
    static void ClearPreloadedScripts();
    // Preloads every "*.lua" file of the directory.
    static void PreloadScriptsFromDirectory(const char* pcDirectory);

    // The finder callback of PreloadScriptsFromDirectory: preloads the file found; always goes on.
    static bool FileFinderCallback(const char* pcFileName, FileFinder* pkFinder, void* pvUserData);

    // Removes every map entry that holds the script; false when none did (or there is no system).
    static bool RemoveScriptFromMap(IScript* pkScript);

    // Switches and the script directory, read by the concrete system (also set before it exists).
    static bool GetForceReload() { return ms_ForceReload; }
    static void SetForceReload(bool bForce) { ms_ForceReload = bForce; }
    static bool GetLoadImmediate() { return ms_LoadImmediate; }
    static void SetLoadImmediate(bool bImmediate) { ms_LoadImmediate = bImmediate; }
    static bool GetVerboseLogging() { return ms_VerboseLogging; }
    static void SetVerboseLogging(bool bVerbose) { ms_VerboseLogging = bVerbose; }
    static unsigned int GetVerboseLogLevel() { return ms_VerboseLogLevel; }
    static void SetVerboseLogLevel(unsigned int uiLevel) { ms_VerboseLogLevel = uiLevel; }
    static const char* GetScriptDirectory() { return ms_ScriptDirectory; }
    // A directory of 260 characters or more is refused: the stored one stays. Null stores the empty text.
    static void SetScriptDirectory(const char* pcDirectory);

    // Asks the system for its own value while the stored one is 0.
    static const ScriptStats& GetStats();
    static void ClearStats();

    // What the concrete system supplies: the script of a name (null when it cannot be loaded), the
    // two-name form with both names passed through, and its own statistics value.
    virtual NiPointer<IScript> DoLoadScript(const char* pcName) = 0;
    virtual NiPointer<IScript> DoLoadScript(const char* pcName, const char* pcSecondName) = 0;
    virtual std::int64_t QueryStatsValue() = 0;

    IScriptSystem(const IScriptSystem&) = delete;
    IScriptSystem& operator=(const IScriptSystem&) = delete;

    // The one system (set by the constructor, cleared by the destructor), the preloaded scripts in the
    // order of preloading (each entry holds a reference) and their lock, the switches and the statistics.
    static IScriptSystem* ms_Singleton;
    static NiTPointerList<NiPointer<IScript>> ms_PreloadedList;
    static CriticalSection ms_PreloadedListMapLock;
    static bool ms_ForceReload;
    static bool ms_LoadImmediate;
    static char ms_ScriptDirectory[DIRECTORY_SIZE];
    static bool ms_VerboseLogging;
    static unsigned int ms_VerboseLogLevel;
    static ScriptStats ms_Stats;

protected:
    // bCopyKeys: whether the script map keeps its own copy of each name, or the caller's text (which
    // must then outlive the entry).
    explicit IScriptSystem(bool bCopyKeys);
    // Lists the scripts still registered; they stay alive and find no system afterwards.
    virtual ~IScriptSystem();

    virtual void OnReset();
    // Reloads every registered script, holding the preload lock and the map lock.
    virtual void DoReloadAllScripts();

    void AddScriptToMap(IScript* pkScript, const char* pcName);
    IScript* GetScriptFromMap(const char* pcName) const;
    // Enters the map lock for the caller's own walk; UnlockScriptMap leaves it.
    const NiTStringPointerMap<IScript*>& LockScriptMap();
    void UnlockScriptMap();
    // Removes every entry; the scripts are not touched.
    void ClearScriptMap();

    static void AddLoadingTime(std::int64_t iTime) { ms_Stats.loadingTime += iTime; }
    static void AddExecutionTime(std::int64_t iTime) { ms_Stats.executionTime += iTime; }

    NiTStringPointerMap<IScript*> m_ScriptMap;
    mutable CriticalSection m_MapLock;

private:
    bool RemoveFromMap(IScript* pkScript);
    void ListRemainingScripts();
};
} // namespace korvo

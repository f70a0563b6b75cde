/*
 * Keeps one registered instance that maps script names to scripts under m_MapLock, plus a static
 * list that holds strong references to preloaded scripts under its own lock,
 * ms_PreloadedListMapLock. The static entry points forward to ms_Singleton and return an empty
 * pointer, false or nothing when no instance exists. Preloading loads a script through the
 * instance and appends it to the list, so it stays alive until removed or cleared. The map stores
 * raw pointers, and LockScriptMap must always be paired with UnlockScriptMap.
 */
#include "IScriptSystem.h"

#include "CriticalSectionLock.h"
#include "FileFinder.h"
#include "Logger.h"
#include "ScriptScheduler.h"
#include "platform/AsciiNames.h"

#include <cstring>

namespace korvo
{
namespace
{
// Passed to Logger::OutOfMemory to tell where an allocation failed.
constexpr const char* SOURCE_NAME = "..\\..\\source\\IScriptSystem";
constexpr unsigned int LINE_PRELOAD = 132;
constexpr unsigned int LINE_ADD_TO_MAP = 248;

// Keeps a null name out of the %s formats used in the log calls.
const char* TextOf(const char* pcText)
{
    return pcText ? pcText : "(null)";
}

// Comparison of a script's name without regard to case; a script without a name matches nothing.
bool NameMatches(const IScript* pkScript, const char* pcName)
{
    // A null script gives a null own name, so it falls into the false branch below.
    const char* pcOwn = pkScript ? pkScript->GetName().GetString() : nullptr;
    if (!pcOwn || !pcName)
        return false;
    return platform::EqualsNoCase(pcOwn, pcName);
}
} // namespace

// The constructor sets this pointer and the destructor clears it; a second construction replaces
// it.
IScriptSystem* IScriptSystem::ms_Singleton = nullptr;
// Holds NiPointer references, so each listed script lives at least until it leaves the list.
NiTPointerList<NiPointer<IScript>> IScriptSystem::ms_PreloadedList;
CriticalSection IScriptSystem::ms_PreloadedListMapLock;
bool IScriptSystem::ms_ForceReload = false;
bool IScriptSystem::ms_LoadImmediate = true;
char IScriptSystem::ms_ScriptDirectory[IScriptSystem::DIRECTORY_SIZE] = "";
bool IScriptSystem::ms_VerboseLogging = false;
unsigned int IScriptSystem::ms_VerboseLogLevel = 5;
ScriptStats IScriptSystem::ms_Stats;

const unsigned int IScriptSystem::MAP_BUCKETS;
const unsigned int IScriptSystem::DIRECTORY_SIZE;
const unsigned int IScriptSystem::PRELOAD_DIRECTORY_LIMIT;

IScriptSystem::IScriptSystem(bool bCopyKeys) : m_ScriptMap(MAP_BUCKETS, bCopyKeys)
{
    ms_Singleton = this;
}

IScriptSystem::~IScriptSystem()
{
    Logger::Log(5, 0, "Shutting down ScriptSystem\n");
    // The preload list's references are dropped first. The map is then listed and emptied.
    ClearPreloadedScripts();
    ListRemainingScripts();
    ClearScriptMap();
    ms_Singleton = nullptr;
    Logger::Log(5, 0, "-> ScriptSystem-shutdown ok\n");
}

void IScriptSystem::ListRemainingScripts()
{
    CriticalSectionLock kLock(m_MapLock);
    Logger::Log(5, 0, "-> %i scripts left\n", static_cast<int>(m_ScriptMap.GetCount()));
    // GetNext advances kPos before the body runs, so the loop needs no increment.
    for (NiTMapIterator kPos = m_ScriptMap.GetFirstPos(); kPos;)
    {
        const char* pcKey;
        IScript* pkScript;
        m_ScriptMap.GetNext(kPos, pcKey, pkScript);
        Logger::Log(5, 3, "\t%s\n", TextOf(pkScript->GetName().GetString()));
    }
}

NiPointer<IScript> IScriptSystem::LoadScript(const char* pcName)
{
    return ms_Singleton ? ms_Singleton->DoLoadScript(pcName) : NiPointer<IScript>();
}

NiPointer<IScript> IScriptSystem::LoadScript(const char* pcName, const char* pcSecondName)
{
    return ms_Singleton ? ms_Singleton->DoLoadScript(pcName, pcSecondName) : NiPointer<IScript>();
}

void IScriptSystem::ReloadAllScripts()
{
    if (ms_Singleton)
        ms_Singleton->DoReloadAllScripts();
}

bool IScriptSystem::ReloadScript(const char* pcName)
{
    if (!ms_Singleton)
        return false;
    // False when there is no instance, when the name is not in the map, or when the reload fails.
    IScript* pkScript = ms_Singleton->GetScriptFromMap(pcName);
    return pkScript && pkScript->Reload();
}

void IScriptSystem::Reset()
{
    if (ms_Singleton)
        ms_Singleton->OnReset();
}

void IScriptSystem::OnReset()
{
    // Only the preload list and the scheduler are cleared; the script map keeps its entries.
    ClearPreloadedScripts();
    ScriptScheduler::Clear();
}

bool IScriptSystem::PreloadScript(const char* pcName)
{
    // The name check is case-insensitive. If "Foo.lua" is already listed, a call for "foo.lua"
    // returns true without loading anything.
    CriticalSectionLock kLock(ms_PreloadedListMapLock);
    for (NiTListIterator kPos = ms_PreloadedList.GetHeadPos(); kPos;)
    {
        if (NameMatches(ms_PreloadedList.GetNext(kPos), pcName))
            return true;
    }
    if (!ms_Singleton)
        return false;
    NiPointer<IScript> spScript = ms_Singleton->DoLoadScript(pcName);
    if (!spScript)
        return false;
    if (!ms_PreloadedList.AddTail(spScript))
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_PRELOAD);
        return false;
    }
    return true;
}

bool IScriptSystem::RemovePreloadedScript(const char* pcName)
{
    CriticalSectionLock kLock(ms_PreloadedListMapLock);
    // Only the first match is removed. The function returns right after RemovePos, so the removed
    // position is never advanced.
    for (NiTListIterator kPos = ms_PreloadedList.GetHeadPos(); kPos; kPos = ms_PreloadedList.GetNextPos(kPos))
    {
        if (NameMatches(ms_PreloadedList.Get(kPos), pcName))
        {
            ms_PreloadedList.RemovePos(kPos);
            return true;
        }
    }
    return false;
}

bool IScriptSystem::RemovePreloadedScript(IScript* pkScript)
{
    CriticalSectionLock kLock(ms_PreloadedListMapLock);
    for (NiTListIterator kPos = ms_PreloadedList.GetHeadPos(); kPos; kPos = ms_PreloadedList.GetNextPos(kPos))
    {
        if (ms_PreloadedList.Get(kPos) == pkScript)
        {
            ms_PreloadedList.RemovePos(kPos);
            return true;
        }
    }
    return false;
}

void IScriptSystem::ClearPreloadedScripts()
{
    Logger::Log(0, 0, "Removing all pre-loaded scripts\n");
    CriticalSectionLock kLock(ms_PreloadedListMapLock);
    // Each RemoveHead drops one of the list's references.
    while (!ms_PreloadedList.IsEmpty())
        ms_PreloadedList.RemoveHead();
}

void IScriptSystem::PreloadScriptsFromDirectory(const char* pcDirectory)
{
    Logger::Log(5, 0, "Begin preloading scripts from %s\n", TextOf(pcDirectory));
    // A null directory counts as length 0, which gives the pattern "*.lua". Any length at or above
    // PRELOAD_DIRECTORY_LIMIT returns without preloading.
    const std::size_t uiLength = pcDirectory ? std::strlen(pcDirectory) : 0;
    if (uiLength >= PRELOAD_DIRECTORY_LIMIT)
        return;
    char acPattern[DIRECTORY_SIZE];
    // Copies the terminating zero too (uiLength + 1), so the strcat calls below have a string to
    // append to.
    std::memcpy(acPattern, pcDirectory ? pcDirectory : "", uiLength + 1);
    if (uiLength > 0)
    {
        // For example, "scripts/" becomes "scripts\\", and "scripts" gets "\\" appended. Both then
        // end as "scripts\\*.lua".
        if (acPattern[uiLength - 1] == '/')
            acPattern[uiLength - 1] = '\\';
        if (acPattern[uiLength - 1] != '\\')
            std::strcat(acPattern, "\\");
    }
    std::strcat(acPattern, "*.lua");
    FileFinder kFinder;
    kFinder.ExecuteCallback(acPattern, FileFinderCallback, nullptr);
    Logger::Log(5, 0, "\tpreloading scripts finished\n");
}

// Each found file's full path is preloaded. A failed preload is ignored, and true is returned
// every time.
bool IScriptSystem::FileFinderCallback(const char*, FileFinder* pkFinder, void*)
{
    char acPath[DIRECTORY_SIZE];
    pkFinder->GetFullPath(acPath, DIRECTORY_SIZE);
    PreloadScript(acPath);
    return true;
}

bool IScriptSystem::RemoveScriptFromMap(IScript* pkScript)
{
    return ms_Singleton && ms_Singleton->RemoveFromMap(pkScript);
}

bool IScriptSystem::RemoveFromMap(IScript* pkScript)
{
    // Every entry holding the script goes: a destroyed script must not stay reachable by any name.
    CriticalSectionLock kLock(m_MapLock);
    bool bRemoved = false;
    for (NiTMapIterator kPos = m_ScriptMap.GetFirstPos(); kPos;)
    {
        const char* pcKey;
        IScript* pkEntry;
        m_ScriptMap.GetNext(kPos, pcKey, pkEntry);
        if (pkEntry == pkScript)
            bRemoved = m_ScriptMap.RemoveAt(pcKey) || bRemoved;
    }
    return bRemoved;
}

void IScriptSystem::DoReloadAllScripts()
{
    Logger::Log(5, 0, "Begin reloading all scripts\n");
    // The preload lock is taken before the map lock. A failed reload is logged as a warning and
    // the walk goes on.
    CriticalSectionLock kPreloadLock(ms_PreloadedListMapLock);
    // The map lock as well: the walk must not meet a change made by another thread.
    CriticalSectionLock kMapLock(m_MapLock);
    for (NiTMapIterator kPos = m_ScriptMap.GetFirstPos(); kPos;)
    {
        const char* pcKey;
        IScript* pkScript;
        m_ScriptMap.GetNext(kPos, pcKey, pkScript);
        const char* pcName = TextOf(pkScript->GetName().GetString());
        if (pkScript->Reload())
            Logger::Log(5, 2, "\tScript %s reloaded\n", pcName);
        else
            Logger::LogWarn(5, 1, "\tScript %s failed to reload\n", pcName);
    }
    Logger::Log(5, 0, "Reload finished\n");
}

void IScriptSystem::AddScriptToMap(IScript* pkScript, const char* pcName)
{
    CriticalSectionLock kLock(m_MapLock);
    // A failed SetAt is reported as running out of memory; no other outcome is reported.
    if (!m_ScriptMap.SetAt(pcName, pkScript))
        Logger::OutOfMemory(SOURCE_NAME, LINE_ADD_TO_MAP);
}

IScript* IScriptSystem::GetScriptFromMap(const char* pcName) const
{
    CriticalSectionLock kLock(m_MapLock);
    IScript* pkScript = nullptr;
    m_ScriptMap.GetAt(pcName, pkScript);
    // Leaves the pointer null when the name is absent. The raw pointer is returned after the lock
    // is released.
    return pkScript;
}

const NiTStringPointerMap<IScript*>& IScriptSystem::LockScriptMap()
{
    // The lock stays held after return, so every other map method blocks until UnlockScriptMap is
    // called.
    m_MapLock.Enter();
    return m_ScriptMap;
}

void IScriptSystem::UnlockScriptMap()
{
    m_MapLock.Leave();
}

void IScriptSystem::ClearScriptMap()
{
    CriticalSectionLock kLock(m_MapLock);
    m_ScriptMap.RemoveAll();
}

void IScriptSystem::SetScriptDirectory(const char* pcDirectory)
{
    const char* pcText = pcDirectory ? pcDirectory : "";
    const std::size_t uiLength = std::strlen(pcText);
    // A name that is too long leaves the previous directory unchanged. A null name stores the
    // empty string.
    if (uiLength >= DIRECTORY_SIZE)
        return;
    std::memcpy(ms_ScriptDirectory, pcText, uiLength + 1);
    ms_ScriptDirectory[DIRECTORY_SIZE - 1] = '\0';
}

const ScriptStats& IScriptSystem::GetStats()
{
    // Queried only while systemValue is 0. A query that returns 0 is repeated on the next call,
    // and ClearStats makes the next call query again.
    if (ms_Stats.systemValue == 0 && ms_Singleton)
        ms_Stats.systemValue = ms_Singleton->QueryStatsValue();
    return ms_Stats;
}

void IScriptSystem::ClearStats()
{
    ms_Stats = ScriptStats();
}
} // namespace korvo

/*
 * FakeScript records each call and reload under its own mutex. FakeScriptSystem logs every load
 * request and checks it against names registered with MakeLoadable, or accepts all of them. It
 * then creates a FakeScript and registers it in the base script map under the map lock, reusing
 * one already there. The statistics value is set by tests and counted each time it is queried.
 */
#include "FakeScriptSystem.h"

#include <cstdarg>

namespace korvo::test
{
bool FakeScript::Reload()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    ++m_uiReloads;
    // The result is whatever the test put in bReloadResult; the count goes up either way.
    return bReloadResult;
}

bool FakeScript::CallFunction(const char* pcFunction, const char* pcFormat, ...)
{
    // Null name or format becomes an empty string so records stay comparable; the argument is 0
    // unless the format is exactly "i".
    FakeCall kCall{pcFunction ? pcFunction : "", pcFormat ? pcFormat : "", 0};
    // Only "i" reads a variadic int; any other format leaves the arguments untouched.
    if (kCall.kFormat == "i")
    {
        va_list kArguments;
        va_start(kArguments, pcFormat);
        kCall.iArgument = va_arg(kArguments, int);
        va_end(kArguments);
    }
    {
        // The lock is released before OnCall runs, so a hook may call GetCalls or CallFunction on
        // the same script without deadlocking on the non-recursive mutex.
        std::lock_guard<std::mutex> kLock(m_kMutex);
        m_kCalls.push_back(kCall);
    }
    if (OnCall)
        OnCall(*this, kCall);
    return true;
}

std::vector<FakeCall> FakeScript::GetCalls() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    // Returns a copy, so a caller can iterate while other threads keep recording.
    return m_kCalls;
}

unsigned int FakeScript::GetReloadCount() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_uiReloads;
}

void FakeScriptSystem::MakeLoadable(const std::string& kName, const std::string& kOriginalName)
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    m_kLoadable.insert(kName);
    // The set ignores a repeated name, but the pair list grows, and DoLoadScript takes the last
    // pair that matches, so a later MakeLoadable wins.
    m_kOriginalNames.emplace_back(kName, kOriginalName.empty() ? kName : kOriginalName);
}

NiPointer<IScript> FakeScriptSystem::DoLoadScript(const char* pcName)
{
    std::string kOriginalName = pcName ? pcName : "";
    {
        std::lock_guard<std::mutex> kLock(m_kMutex);
        // No break: the last registered pair decides the original name, and an unregistered name
        // keeps itself.
        for (const auto& [kName, kOriginal] : m_kOriginalNames)
        {
            if (pcName && kName == pcName)
                kOriginalName = kOriginal;
        }
    }
    return Load(pcName, kOriginalName.c_str(), pcName ? pcName : "(null)");
}

NiPointer<IScript> FakeScriptSystem::DoLoadScript(const char* pcName, const char* pcSecondName)
{
    // Request text joins both names with '|', e.g. "a" and null give "a|(null)".
    return Load(pcName, pcSecondName,
                std::string(pcName ? pcName : "(null)") + "|" + (pcSecondName ? pcSecondName : "(null)"));
}

NiPointer<IScript> FakeScriptSystem::Load(const char* pcName, const char* pcOriginalName,
                                          const std::string& kRequest)
{
    {
        std::lock_guard<std::mutex> kLock(m_kMutex);
        m_kLoadRequests.push_back(kRequest);
        // The request is logged before this check, so refused loads appear too; a null name is
        // refused even when everything is loadable.
        if (!pcName || (!m_bEverythingLoadable && !m_kLoadable.count(pcName)))
            return nullptr;
    }
    // Looked up and registered under one hold of the map lock, as a concrete system would.
    LockScriptMap();
    // A script already in the map is returned as is, keeping the original name of its first load.
    NiPointer<IScript> spScript = GetScriptFromMap(pcName);
    if (!spScript)
    {
        // The map entry made here is removed again by FakeScript's destructor.
        spScript = new FakeScript(pcName, pcOriginalName);
        AddScriptToMap(spScript, pcName);
    }
    UnlockScriptMap();
    return spScript;
}

std::int64_t FakeScriptSystem::QueryStatsValue()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    ++m_uiStatsQueries;
    return m_iStatsValue;
}

std::vector<std::string> FakeScriptSystem::GetLoadRequests() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_kLoadRequests;
}

unsigned int FakeScriptSystem::GetStatsQueries() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_uiStatsQueries;
}

void FakeScriptSystem::SetStatsValue(std::int64_t iValue)
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    m_iStatsValue = iValue;
}
} // namespace korvo::test

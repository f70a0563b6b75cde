#pragma once

#include <IScriptSystem.h>

#include <NiPointer.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace korvo::test
{
// One call a fake script received.
struct FakeCall
{
    std::string kFunction;
    std::string kFormat;
    int iArgument;

    bool operator==(const FakeCall& kOther) const
    {
        return kFunction == kOther.kFunction && kFormat == kOther.kFormat && iArgument == kOther.iArgument;
    }
};

// A script that records its calls (the format "i" with one int, as the scheduler calls) and reloads,
// and may run a hook inside each call.
class FakeScript : public IScript
{
public:
    FakeScript(const char* pcName, const char* pcOriginalName) : IScript(pcName, pcOriginalName) {}
    // Leaves the map before its own members go, so that no other thread reaches a half-destroyed script.
    ~FakeScript() override { IScriptSystem::RemoveScriptFromMap(this); }

    bool Reload() override;
    bool CallFunction(const char* pcFunction, const char* pcFormat, ...) override;

    std::vector<FakeCall> GetCalls() const;
    unsigned int GetReloadCount() const;

    bool bReloadResult = true;
    // Runs inside each call, after it is recorded.
    std::function<void(FakeScript&, const FakeCall&)> OnCall;

private:
    mutable std::mutex m_kMutex;
    std::vector<FakeCall> m_kCalls;
    unsigned int m_uiReloads = 0;
};

// A script system that loads the names it was told about as FakeScripts, registering each under its
// name; the statistics value and the requests it received can be set and read. Thread-safe.
class FakeScriptSystem : public IScriptSystem
{
public:
    explicit FakeScriptSystem(bool bCopyKeys = true) : IScriptSystem(bCopyKeys) {}
    ~FakeScriptSystem() override = default;

    // Makes a name loadable; the script's original name is kOriginalName (the name itself when empty).
    void MakeLoadable(const std::string& kName, const std::string& kOriginalName = "");
    // Loading any name succeeds.
    void MakeEverythingLoadable() { m_bEverythingLoadable = true; }

    NiPointer<IScript> DoLoadScript(const char* pcName) override;
    // Registers the script under the first name, with the second as its original name.
    NiPointer<IScript> DoLoadScript(const char* pcName, const char* pcSecondName) override;
    std::int64_t QueryStatsValue() override;

    // The names DoLoadScript was asked for, in order ("first|second" for the two-name form).
    std::vector<std::string> GetLoadRequests() const;
    unsigned int GetStatsQueries() const;
    void SetStatsValue(std::int64_t iValue);

    // The protected operations, for tests.
    using IScriptSystem::AddExecutionTime;
    using IScriptSystem::AddLoadingTime;
    using IScriptSystem::AddScriptToMap;
    using IScriptSystem::ClearScriptMap;
    using IScriptSystem::GetScriptFromMap;
    using IScriptSystem::LockScriptMap;
    using IScriptSystem::UnlockScriptMap;

private:
    NiPointer<IScript> Load(const char* pcName, const char* pcOriginalName, const std::string& kRequest);

    mutable std::mutex m_kMutex;
    std::set<std::string> m_kLoadable;
    std::vector<std::pair<std::string, std::string>> m_kOriginalNames;
    bool m_bEverythingLoadable = false;
    std::vector<std::string> m_kLoadRequests;
    unsigned int m_uiStatsQueries = 0;
    std::int64_t m_iStatsValue = 0;
};
} // namespace korvo::test

// Schedules N requests at random times for 100 scripts and 1000 function names, then one Update runs them
// all; next to a std::multimap keyed by (time, arrival order) that takes the same requests (holding the
// script, the function name and the argument) and runs them in order. The scheduler also checks every
// request for an older one of the same script and function.

#include "IScript.h"
#include "ScriptScheduler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace korvo;

namespace
{
// A script whose CallFunction only counts calls and ignores the function name, the format and the
// arguments, so each benchmark times the dispatch path rather than any script work.
class CountingScript : public IScript
{
public:
    CountingScript() : IScript("bench", "bench") {}
    bool CallFunction(const char*, const char*, ...) override
    {
        ++m_uiCalls;
        return true;
    }
    std::uint64_t m_uiCalls = 0;
};

// One scheduling request shared by both benchmarks. pkScript and pcFunction point into the
// Workload that built them, which lives in a function-local static map and is never erased, so the
// pointers stay valid for the whole run.
struct Request
{
    IScript* pkScript;
    const char* pcFunction;
    int iArgument;
    float fTime;
};

struct Workload
{
    std::vector<NiPointer<CountingScript>> kScripts;
    std::vector<std::string> kFunctions;
    std::vector<Request> kRequests;
};

// Builds the workload for a request count once and caches it. A later call with the same count
// finds kRequests filled and returns the cached copy, so generating the workload is not timed.
const Workload& GetWorkload(std::size_t uiCount)
{
    static std::map<std::size_t, Workload> s_kWorkloads;
    Workload& kWorkload = s_kWorkloads[uiCount];
    if (!kWorkload.kRequests.empty())
        return kWorkload;
    // Scripts and names are all created before any request takes a pointer to them, so no later
    // push_back can move what a request points to.
    for (int i = 0; i < 100; ++i)
        kWorkload.kScripts.push_back(new CountingScript);
    for (int i = 0; i < 1000; ++i)
        kWorkload.kFunctions.push_back("OnEvent" + std::to_string(i));
    // A fixed seed gives every run, and both benchmarks, the same times in [0, 1000).
    std::mt19937 kRandom(42);
    std::uniform_real_distribution<float> kTime(0.0f, 1000.0f);
    for (std::size_t ui = 0; ui < uiCount; ++ui)
    {
        // Distinct (script, function) pairs: every request stays, none replaces another.
        kWorkload.kRequests.push_back(Request{kWorkload.kScripts[ui % 100],
                                              kWorkload.kFunctions[(ui / 100) % 1000].c_str(),
                                              static_cast<int>(ui), kTime(kRandom)});
    }
    return kWorkload;
}

void BM_ScriptScheduler(benchmark::State& kState)
{
    const Workload& kWorkload = GetWorkload(static_cast<std::size_t>(kState.range(0)));
    for (auto _ : kState)
    {
        for (const Request& kRequest : kWorkload.kRequests)
            ScriptScheduler::ScheduleScript(kRequest.pkScript, kRequest.pcFunction, kRequest.iArgument,
                                            kRequest.fTime);
        ScriptScheduler::Update(1000.0f);
    }
    // Items are iterations times requests, so the reported rate is requests per second.
    kState.SetItemsProcessed(kState.iterations() * kState.range(0));
}

// Holds its own copy of the function name and a counted reference to the script, so an entry does
// not depend on the caller's string or pointer.
struct MultimapRequest
{
    NiPointer<IScript> spScript;
    char acFunction[ScriptScheduler::FUNCTION_SIZE];
    int iArgument;
};

void BM_Multimap(benchmark::State& kState)
{
    const Workload& kWorkload = GetWorkload(static_cast<std::size_t>(kState.range(0)));
    for (auto _ : kState)
    {
        // The key orders by time first and then by arrival. Two requests at time 5.0 arriving
        // third and seventh get (5.0, 2) and (5.0, 6), and the third runs first.
        std::multimap<std::pair<float, std::uint64_t>, MultimapRequest> kSchedule;
        std::uint64_t uiArrival = 0;
        for (const Request& kRequest : kWorkload.kRequests)
        {
            MultimapRequest kEntry{kRequest.pkScript, {}, kRequest.iArgument};
            // snprintf cuts a name that does not fit and always writes the terminator.
            std::snprintf(kEntry.acFunction, sizeof(kEntry.acFunction), "%s", kRequest.pcFunction);
            kSchedule.emplace(std::make_pair(kRequest.fTime, uiArrival++), std::move(kEntry));
        }
        while (!kSchedule.empty() && kSchedule.begin()->first.first <= 1000.0f)
        {
            // Script, name and argument are copied out and the node is erased before the call, so
            // the call uses nothing inside the erased entry.
            auto kHead = kSchedule.begin();
            NiPointer<IScript> spScript = kHead->second.spScript;
            char acFunction[ScriptScheduler::FUNCTION_SIZE];
            std::memcpy(acFunction, kHead->second.acFunction, sizeof(acFunction));
            const int iArgument = kHead->second.iArgument;
            kSchedule.erase(kHead);
            spScript->CallFunction(acFunction, "i", iArgument);
        }
    }
    kState.SetItemsProcessed(kState.iterations() * kState.range(0));
}
} // namespace

BENCHMARK(BM_ScriptScheduler)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multimap)->Arg(100000)->Unit(benchmark::kMillisecond);
// At a million requests each benchmark runs exactly one iteration.
BENCHMARK(BM_ScriptScheduler)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Multimap)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

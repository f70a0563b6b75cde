// The sample host's start-up on its sample game, in ms: from the host's first set-up call (the logger,
// settings, texts, pack archives, textures, scripts) to SYSTEM_STARTUP done. Start-up runs once per
// process, so every iteration runs the host with --startup-only and takes the time it reports; the whole
// process, from its start to its exit, is reported beside it (process_ms), and so is the fastest
// start-up of the run (fastest_ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The host's start-up time in ms from its summary, or a negative value when it did not run.
double RunHostStartup()
{
    const std::string kCommand =
        std::string("ZIVURI_DEBUG_OUTPUT=0 '") + ZIVURI_HOST_PROGRAM + "' --startup-only";
    FILE* pkOutput = popen(kCommand.c_str(), "r");
    if (!pkOutput)
        return -1.0;
    double dMilliseconds = -1.0;
    char acLine[512];
    while (std::fgets(acLine, sizeof(acLine), pkOutput))
        std::sscanf(acLine, "start-up : %lf ms", &dMilliseconds);
    return pclose(pkOutput) == 0 ? dMilliseconds : -1.0;
}

void BM_HostStartup(benchmark::State& kState)
{
    double dProcessMilliseconds = 0.0;
    double dFastest = 0.0;
    for (auto _ : kState)
    {
        const auto kStart = std::chrono::steady_clock::now();
        const double dMilliseconds = RunHostStartup();
        dProcessMilliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
        if (dMilliseconds < 0.0)
        {
            kState.SkipWithError("the host did not start");
            return;
        }
        kState.SetIterationTime(dMilliseconds / 1000.0);
        if (dFastest == 0.0 || dMilliseconds < dFastest)
            dFastest = dMilliseconds;
    }
    kState.counters["process_ms"] =
        benchmark::Counter(dProcessMilliseconds, benchmark::Counter::kAvgIterations);
    // The least the start-up took: other work on the machine only ever adds to it.
    kState.counters["fastest_ms"] = dFastest;
}
BENCHMARK(BM_HostStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
} // namespace

BENCHMARK_MAIN();

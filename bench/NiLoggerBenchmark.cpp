// Writes the same finished lines through NiLogger and through spdlog's basic_file_sink_mt (pattern "%v",
// so spdlog adds nothing to the line either), single-threaded and from several threads at once.
#include "NiLogger.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
const char* const LINE = "NiLoggerBench: an accepted message of ordinary length, value 12345, done\n";
// spdlog's file sink adds its own line ending, so both loggers end up writing the same lines.
const char* const LINE_NO_NEWLINE =
    "NiLoggerBench: an accepted message of ordinary length, value 12345, done";
constexpr int MESSAGE_TYPE = 11;

std::string BenchFile(const char* pcName)
{
    return (std::filesystem::temp_directory_path() / pcName).string();
}

// Handle returned by OpenLog, -1 while no log is open.
int g_iLog = -1;
std::shared_ptr<spdlog::logger> g_spSpd;

void OpenNiLogger(const benchmark::State& kState)
{
    // Returns unless on thread 0, so the log is opened once per run.
    if (kState.thread_index() != 0)
        return;
    g_iLog =
        NiLogger::OpenLog(BenchFile("NiLoggerBench_ni.log").c_str(), NiLogger::OPEN_OVERWRITE, false, false);
    // Routes message type MESSAGE_TYPE to the opened log; CloseNiLogger sets it back to -1.
    NiLogger::ms_akMessageOptions[MESSAGE_TYPE].m_iLogID = g_iLog;
}

void CloseNiLogger(const benchmark::State& kState)
{
    if (kState.thread_index() != 0)
        return;
    NiLogger::CloseLog(g_iLog);
    NiLogger::ms_akMessageOptions[MESSAGE_TYPE].m_iLogID = -1;
}

void OpenSpdlog(const benchmark::State& kState)
{
    if (kState.thread_index() != 0)
        return;
    g_spSpd = spdlog::basic_logger_mt("bench", BenchFile("NiLoggerBench_spd.log"), true);
    g_spSpd->set_pattern("%v");
}

void CloseSpdlog(const benchmark::State& kState)
{
    if (kState.thread_index() != 0)
        return;
    g_spSpd->flush();
    // drop releases the registry's reference and the name "bench" for the next run; reset releases
    // this file's.
    spdlog::drop("bench");
    g_spSpd.reset();
}
} // namespace

static void BM_NiLogger_Write(benchmark::State& kState)
{
    for (auto _ : kState)
        NiLogger(MESSAGE_TYPE, LINE);
    kState.SetItemsProcessed(kState.iterations());
}
// Setup and Teardown open and close the log around each thread count's run, outside the timing.
BENCHMARK(BM_NiLogger_Write)
    ->Setup(OpenNiLogger)
    ->Teardown(CloseNiLogger)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

static void BM_Spdlog_BasicFileMt(benchmark::State& kState)
{
    for (auto _ : kState)
        g_spSpd->info(LINE_NO_NEWLINE);
    kState.SetItemsProcessed(kState.iterations());
}
BENCHMARK(BM_Spdlog_BasicFileMt)
    ->Setup(OpenSpdlog)
    ->Teardown(CloseSpdlog)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

static void BM_NiLogger_Unrouted(benchmark::State& kState)
{
    // This file never routes MESSAGE_TYPE + 1 to a log.
    for (auto _ : kState)
        NiLogger(MESSAGE_TYPE + 1, LINE);
    kState.SetItemsProcessed(kState.iterations());
}
BENCHMARK(BM_NiLogger_Unrouted);

BENCHMARK_MAIN();

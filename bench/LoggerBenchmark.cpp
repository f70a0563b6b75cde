// Messages filtered out by level or switch, and accepted messages formatted and written to a log file,
// next to spdlog's synchronous basic file logger writing the same lines.
#include <Logger.h>

#include "platform/Debug.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// Places the benchmark's log files in the system temporary folder.
std::string LogName(const char* pcName)
{
    return (std::filesystem::temp_directory_path() / pcName).string();
}

// Starts the default logger with one log file and the debugger channel off; shuts it down on the way out.
class LoggerSession
{
public:
    // Turns the debugger channel off, then sets switch, level and flushing before any file is
    // attached; with pcFile null, no log file is set and m_kName stays empty.
    LoggerSession(bool bEnabled, unsigned int uiLevel, const char* pcFile = nullptr)
    {
        korvo::platform::DebugOutputEnable(false);
        korvo::Logger::Startup();
        korvo::Logger::EnableLogging(bEnabled);
        korvo::Logger::SetLogLevel(uiLevel);
        korvo::Logger::SetLogFlushState(false);
        if (pcFile)
        {
            m_kName = LogName(pcFile);
            korvo::Logger::SetLogFile(m_kName.c_str(), 0);
        }
    }
    // Shuts the logger down first and removes the file only after that; sessions made without a
    // file have nothing to remove.
    ~LoggerSession()
    {
        korvo::Logger::Shutdown();
        if (!m_kName.empty())
            std::remove(m_kName.c_str());
    }

private:
    // Full path of the log file, empty when the session has none; the destructor decides on
    // removal by it.
    std::string m_kName;
};

void Logger_FilteredByLevel(benchmark::State& kState)
{
    LoggerSession kSession(true, 0);
    int i = 0;
    for (auto _ : kState)
    {
        // ++i gives each call a different argument; ClobberMemory keeps the compiler from folding
        // away the iterations.
        korvo::Logger::Log(0, 3, "frame %d: %s at %f\n", ++i, "filtered", 1.5);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Logger_FilteredByLevel);

void Logger_FilteredBySwitch(benchmark::State& kState)
{
    // Logging switched off while the level is 3, so it is the switch that this row puts in front
    // of the call.
    LoggerSession kSession(false, 3);
    int i = 0;
    for (auto _ : kState)
    {
        korvo::Logger::Log(0, 0, "frame %d: %s at %f\n", ++i, "filtered", 1.5);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Logger_FilteredBySwitch);

void Logger_FilteredByLevelNoArguments(benchmark::State& kState)
{
    LoggerSession kSession(true, 0);
    for (auto _ : kState)
    {
        korvo::Logger::Log(0, 3, "frame filtered\n");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Logger_FilteredByLevelNoArguments);

void Logger_FilteredBySwitchNoArguments(benchmark::State& kState)
{
    LoggerSession kSession(false, 3);
    for (auto _ : kState)
    {
        korvo::Logger::Log(0, 0, "frame filtered\n");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Logger_FilteredBySwitchNoArguments);

void Spdlog_FilteredByLevel(benchmark::State& kState)
{
    // The level is raised to err, so every info call below is turned away by spdlog's own level
    // check.
    auto spLogger = spdlog::basic_logger_mt("filtered", LogName("spdlog-filtered.log"), true);
    spLogger->set_level(spdlog::level::err);
    int i = 0;
    for (auto _ : kState)
    {
        spLogger->info("frame {}: {} at {}", ++i, "filtered", 1.5);
        benchmark::ClobberMemory();
    }
    // spdlog refuses a second logger under a registered name, and the next row registers
    // "filtered" again.
    spdlog::drop("filtered");
}
BENCHMARK(Spdlog_FilteredByLevel);

void Spdlog_FilteredByLevelNoArguments(benchmark::State& kState)
{
    auto spLogger = spdlog::basic_logger_mt("filtered", LogName("spdlog-filtered.log"), true);
    spLogger->set_level(spdlog::level::err);
    for (auto _ : kState)
    {
        spLogger->info("frame filtered");
        benchmark::ClobberMemory();
    }
    spdlog::drop("filtered");
}
BENCHMARK(Spdlog_FilteredByLevelNoArguments);

// One process-wide logger is shared by the benchmark's threads; thread 0 sets it up and takes it down.
LoggerSession* s_pkFileSession = nullptr;

void Logger_WriteLine(benchmark::State& kState)
{
    // Only thread 0 builds the shared session; Google Benchmark holds all threads at the start and
    // end of the timing loop, so the file is open before any thread logs and closed after all have
    // finished.
    if (kState.thread_index() == 0)
        s_pkFileSession = new LoggerSession(true, 3, "zivuri-bench.log");
    int i = 0;
    for (auto _ : kState)
        korvo::Logger::Log(0, 2, "frame %d: %s moved to (%.3f, %.3f, %.3f)\n", ++i, "camera", 1.0, 2.5,
                           -3.25);
    kState.SetItemsProcessed(kState.iterations());
    if (kState.thread_index() == 0)
    {
        delete s_pkFileSession;
        s_pkFileSession = nullptr;
    }
}
// Wall-clock time at 1, 2, 4 and 8 threads, since CPU time leaves out time a thread spends
// blocked.
BENCHMARK(Logger_WriteLine)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

std::shared_ptr<spdlog::logger> s_spFileLogger;

void Spdlog_WriteLine(benchmark::State& kState)
{
    if (kState.thread_index() == 0)
    {
        s_spFileLogger = spdlog::basic_logger_mt("file", LogName("spdlog-bench.log"), true);
        s_spFileLogger->set_pattern("%v");
    }
    int i = 0;
    for (auto _ : kState)
        s_spFileLogger->info("frame {}: {} moved to ({:.3f}, {:.3f}, {:.3f})", ++i, "camera", 1.0, 2.5,
                             -3.25);
    kState.SetItemsProcessed(kState.iterations());
    if (kState.thread_index() == 0)
    {
        // The registry holds its own reference, so the name is dropped as well as reset, freeing
        // "file" for the next thread count before the file is removed.
        s_spFileLogger->flush();
        s_spFileLogger.reset();
        spdlog::drop("file");
        std::remove(LogName("spdlog-bench.log").c_str());
    }
}
BENCHMARK(Spdlog_WriteLine)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
} // namespace

BENCHMARK_MAIN();

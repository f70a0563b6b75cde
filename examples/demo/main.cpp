// A small tour of what the library does so far: the logger writes a log file, the system events run
// through the distributor (which the library created when it was loaded), a worker thread reports in,
// and the clock and the system detection show their values.
#include <KvSystemInfo.h>
#include <Logger.h>
#include <NiPointer.h>
#include <PerformanceCounter.h>
#include <SystemEvent.h>
#include <SystemEventDistributor.h>
#include <SystemEventHandler.h>
#include <SystemThread.h>
#include <TimeServer.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
// The host's own handler: it starts what the library's handler will start once it exists.
class DemoHandler : public korvo::SystemEventHandler
{
    NiDeclareRTTI(DemoHandler);

protected:
    bool OnStartup() override
    {
        korvo::PerformanceCounter::Startup();
        korvo::KvSystemInfo::Detect();
        korvo::Logger::Log(0, 0, "demo: started, system detected as \"%s\", %u %s processor(s)\n",
                           korvo::KvSystemInfo::GetWindowsName(), korvo::KvSystemInfo::GetProcessorCount(),
                           korvo::KvSystemInfo::GetProcessorIdentifier());
        return true;
    }
    void OnShutdown() override
    {
        korvo::Logger::Log(0, 0, "demo: shutting down\n");
        korvo::Logger::Shutdown();
    }
};
NiImplementRTTI(DemoHandler, korvo::SystemEventHandler);

class CountingThread : public korvo::SystemThread
{
public:
    bool Start() { return CreateSystemThread(false); }

protected:
    unsigned int ThreadMain() override
    {
        unsigned int uiSum = 0;
        for (unsigned int ui = 1; ui <= 10; ++ui)
            uiSum += ui;
        korvo::Logger::Log(0, 1, "demo: the worker counted to %u\n", uiSum);
        return uiSum;
    }
};

std::string LogNameFor(const char* pcArgument)
{
    if (pcArgument)
        return pcArgument;
    return "zivuri-demo.log";
}
} // namespace

int main(int argc, char** argv)
{
    const std::string kLogName = LogNameFor(argc > 1 ? argv[1] : nullptr);

    korvo::Logger::Startup();
    korvo::Logger::EnableLogging(true);
    korvo::Logger::SetLogLevel(3);
    korvo::Logger::SetLogFlushState(true);
    if (!korvo::Logger::SetLogFile(kLogName.c_str(), 0))
    {
        std::fprintf(stderr, "could not open the log file %s\n", kLogName.c_str());
        return 1;
    }

    korvo::SystemEventDistributor* pkDistributor = korvo::SystemEventDistributor::GetSingleton();
    pkDistributor->RegisterHandler(new DemoHandler);
    pkDistributor->PostEvent(new korvo::SystemEvent(korvo::SystemEvent::SYSTEM_STARTUP));

    korvo::TimeServer::ResetTime(0.0f, 1.0f);
    korvo::PerformanceCounter kStopwatch(true);
    {
        NiPointer<CountingThread> spWorker = new CountingThread;
        spWorker->Start();
        while (spWorker->IsRunning())
            korvo::TimeServer::UpdateRealTime();
        unsigned int uiResult = 0;
        spWorker->GetExitCode(uiResult);
        korvo::Logger::Log(0, 0, "demo: the worker returned %u\n", uiResult);
    }
    kStopwatch.End();
    korvo::TimeServer::SetGameTime(korvo::TimeServer::GetRealTime() - korvo::TimeServer::GetOffset());
    korvo::Logger::Log(0, 0, "demo: the worker took %.6f s; game time %.3f s\n",
                       static_cast<double>(kStopwatch.GetTime()),
                       static_cast<double>(korvo::TimeServer::GetGameTime()));
    korvo::Logger::LogWarn(0, 1, "demo: a warning looks like this\n");

    pkDistributor->PostEvent(new korvo::SystemEvent(korvo::SystemEvent::SYSTEM_SHUTDOWN));
    const bool bGone = korvo::SystemEventDistributor::GetSingleton() == nullptr;

    std::cout << "The log went to " << kLogName << (bGone ? " (the distributor is gone after shutdown)" : "")
              << ":\n\n"
              << std::ifstream(kLogName).rdbuf();
    return 0;
}

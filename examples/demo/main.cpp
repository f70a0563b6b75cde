// A short tour of the library as a game uses it: it makes a small pack archive, reads an asset from it
// through the pack file manager, runs a few frames of the game clock, lets a fuzzy controller take a
// decision and asks a view frustum what it sees. It prints a line for each; the log file has the details.
#include "DemoArchive.h"

#include <ZiVuri/FLController.h>
#include <ZiVuri/Frustum.h>
#include <ZiVuri/KvSystemInfo.h>
#include <ZiVuri/Logger.h>
#include <ZiVuri/PackFileManager.h>
#include <ZiVuri/Path.h>
#include <ZiVuri/PerformanceCounter.h>
#include <ZiVuri/SystemEvent.h>
#include <ZiVuri/SystemEventDistributor.h>
#include <ZiVuri/SystemEventHandler.h>
#include <ZiVuri/TimeServer.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace korvo;

namespace
{
const char* const ARCHIVE_NAME = "demo-assets.kvf";
const char* const ASSET_NAME = "levels/intro.txt";
const char* const INTRO_TEXT =
    "The harbour at dusk. Gulls circle the lighthouse; somewhere a bell rings twice.\n"
    "Find the keeper before the lamp goes out.\n";

// The host's own start-up and shutdown steps, run when the events are posted.
class DemoHandler : public SystemEventHandler
{
    NiDeclareRTTI(DemoHandler);

protected:
    bool OnStartup() override
    {
        PerformanceCounter::Startup();
        KvSystemInfo::Detect();
        Logger::Log(0, 0, "demo: %u processor(s), %s\n", KvSystemInfo::GetProcessorCount(),
                    KvSystemInfo::GetProcessorIdentifier());
        return true;
    }
    void OnShutdown() override
    {
        PackFileManager::Shutdown();
        Logger::Log(0, 0, "demo: shutting down\n");
    }
};
NiImplementRTTI(DemoHandler, SystemEventHandler);

// The executable's folder as the system names it, for writing with the standard library.
std::string ExecutableFolder()
{
    char acPath[Path::BUFFER_SIZE];
    if (!Path::GetModulePath(acPath, sizeof(acPath), nullptr))
        return std::string();
    const std::string kPath = acPath;
    return kPath.substr(0, kPath.find_last_of("/\\") + 1);
}

// The game's data, made here instead of shipped: one text stored, one deflated.
bool MakeArchive(const std::string& kPath)
{
    DemoArchive kArchive;
    kArchive.AddStored("readme.txt", "Demo data for ZiVuri.\n");
    return kArchive.AddDeflated(ASSET_NAME, INTRO_TEXT) && kArchive.WriteTo(kPath);
}

bool ReadAsset()
{
    const std::string kArchive = ExecutableFolder() + ARCHIVE_NAME;
    if (!MakeArchive(kArchive) || !PackFileManager::AddPackFile(kArchive.c_str()))
    {
        std::printf("archive : could not make or open %s\n", kArchive.c_str());
        return false;
    }
    // Names relative to the game are taken from the executable's folder, where the archive lies.
    MemoryStreamPtr spIntro = PackFileManager::LoadFileToMemory(ASSET_NAME);
    if (!spIntro)
    {
        std::printf("asset   : %s not found in %s\n", ASSET_NAME, ARCHIVE_NAME);
        return false;
    }
    const std::string kText = spIntro->GetBuffer();
    std::printf("archive : made %s beside the demo and registered it with the pack file manager\n",
                ARCHIVE_NAME);
    std::printf("asset   : %s, %u bytes inflated from the archive: \"%s\"\n", ASSET_NAME,
                spIntro->GetSize() - 1, kText.substr(0, kText.find('\n')).c_str());
    return true;
}

void RunFrames()
{
    const int iFrames = 5;
    TimeServer::ResetTime(0.0f, 1.0f);
    for (int i = 0; i < iFrames; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(16)); // the frame's work
        TimeServer::UpdateRealTime();
        TimeServer::SetGameTime(TimeServer::GetGameTime() +
                                TimeServer::GetRealTimeDelta() * TimeServer::GetTimeScale());
        Logger::Log(0, 3, "demo: frame %d, game time %.4f s\n", i + 1, TimeServer::GetGameTime());
    }
    std::printf("clock   : %d frames, game time %.3f s, the last frame took %.1f ms\n", iFrames,
                TimeServer::GetGameTime(), TimeServer::GetGameTimeDelta() * 1000.0f);
}

FLInputVariablePtr MakeInput(const char* pcLabel, float fMin, float fMax, const char* pcLow,
                             const char* pcHigh)
{
    FLInputVariablePtr spInput = FLInputVariable::CreateInputVariable(pcLabel, 2, fMin, fMax);
    FLInputSet kLow, kHigh;
    if (!spInput || !FLInputSet::FromString(pcLow, kLow) || !FLInputSet::FromString(pcHigh, kHigh) ||
        !spInput->SetFuzzySetAt(0, kLow) || !spInput->SetFuzzySetAt(1, kHigh) || !spInput->Finalize())
        return nullptr;
    return spInput;
}

// An enemy's distance (near, far) and the guard's health (low, high) decide between fleeing (-1),
// holding the position (0) and attacking (1).
void DecideFuzzily()
{
    FLInputVariablePtr spDistance = MakeInput("distance", 0.0f, 50.0f, "LeftGrade 5 30", "RightGrade 5 30");
    FLInputVariablePtr spHealth = MakeInput("health", 0.0f, 100.0f, "LeftGrade 20 80", "RightGrade 20 80");
    FLOutputSetPtr spActions = FLOutputSet::CreateFLOutputSet(3, -1.0f, 1.0f);
    FLRuleMatrixPtr spRules = FLRuleMatrix::CreateRuleMatrix(2, 2, 3);
    FLControllerPtr spController = FLController::CreateFLController(2, 2, 3);
    float fDecision = 0.0f;
    const float fDistance = 12.0f, fHealth = 30.0f;
    const bool bDecided = spActions && spRules && spController && spActions->SetSingletonAt(0, -1.0f) &&
                          spActions->SetSingletonAt(1, 0.0f) && spActions->SetSingletonAt(2, 1.0f) &&
                          spActions->Finalize() && spRules->SetRule(0, 0, 0) && spRules->SetRule(0, 1, 2) &&
                          spRules->SetRule(1, 0, 1) && spRules->SetRule(1, 1, 1) && spRules->Finalize() &&
                          spController->Setup(spDistance, spHealth, spRules, spActions) &&
                          spController->Process(fDistance, fHealth, fDecision);
    if (!bDecided)
    {
        std::printf("fuzzy   : the controller could not be set up\n");
        return;
    }
    const char* pcAction = fDecision < -0.33f ? "flee" : fDecision > 0.33f ? "attack" : "hold the position";
    std::printf("fuzzy   : enemy %.0f m away, health %.0f%%: %s (%.2f on a scale from -1 flee to 1 attack)\n",
                fDistance, fHealth, pcAction, fDecision);
}

// A camera at the origin looking along +Z, 90 degrees wide and high, seeing from 1 m to 100 m.
void CullWithFrustum()
{
    Frustum kView(1.0f, 100.0f, 1.5707964f, 1.5707964f);
    kView.UpdateWorldPlanes();
    NiBound kTower;
    kTower.SetCenterAndRadius(NiPoint3(10.0f, 0.0f, 40.0f), 5.0f);
    NiBound kShip;
    kShip.SetCenterAndRadius(NiPoint3(0.0f, 0.0f, 130.0f), 20.0f);
    std::printf("frustum : a tower 40 m ahead is %s; a ship 130 m ahead is %s\n",
                kView.IsInside(kTower) ? "in view" : "culled", kView.IsInside(kShip) ? "in view" : "culled");
}
} // namespace

int main(int argc, char** argv)
{
    const std::string kLogName = argc > 1 ? argv[1] : "zivuri-demo.log";
    Logger::Startup();
    Logger::EnableLogging(true);
    Logger::SetLogLevel(3);
    Logger::SetLogFlushState(true);
    if (!Logger::SetLogFile(kLogName.c_str(), 0))
    {
        std::fprintf(stderr, "could not open the log file %s\n", kLogName.c_str());
        return 1;
    }

    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    pkDistributor->RegisterHandler(new DemoHandler);
    PackFileManager::Startup();
    pkDistributor->PostEvent(new SystemEvent(SystemEvent::SYSTEM_STARTUP));

    const bool bRead = ReadAsset();
    RunFrames();
    DecideFuzzily();
    CullWithFrustum();

    pkDistributor->PostEvent(new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN));
    Logger::Shutdown();
    std::printf("log     : the details are in %s\n", kLogName.c_str());
    return bRead ? 0 : 1;
}

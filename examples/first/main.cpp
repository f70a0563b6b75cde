// A first program: a log file, a file read from a pack archive, a few frames of the game clock, shutdown.
// It reads hello.txt from assets.kvf (a ZIP archive) beside the executable.
#include <ZiVuri/Logger.h>
#include <ZiVuri/PackFileManager.h>
#include <ZiVuri/Path.h>
#include <ZiVuri/SystemEvent.h>
#include <ZiVuri/SystemEventDistributor.h>
#include <ZiVuri/TimeServer.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace korvo;

int main()
{
    // Nothing is logged until the logger is started and enabled; levels 0 to 2 pass (0 is the most urgent).
    Logger::Startup();
    Logger::SetLogFile("first.log", 0);
    Logger::EnableLogging(true);
    Logger::SetLogLevel(2);

    // Relative names are taken from the executable's folder; an archive's entries look like files in its.
    char acArchive[Path::BUFFER_SIZE] = "assets.kvf";
    Path::MakeAbsolute(acArchive, sizeof(acArchive), nullptr);
    PackFileManager::Startup();
    if (!PackFileManager::AddPackFile(acArchive))
        std::fprintf(stderr, "%s cannot be opened\n", acArchive);
    SystemEventDistributor::GetSingleton()->PostEvent(new SystemEvent(SystemEvent::SYSTEM_STARTUP));

    MemoryStreamPtr spText = PackFileManager::LoadFileToMemory("hello.txt");
    if (spText)
        std::printf("%s", spText->GetBuffer()); // the contents end in an extra zero byte

    TimeServer::ResetTime(0.0f, 1.0f);
    for (int iFrame = 1; iFrame <= 3; ++iFrame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(16)); // the frame's work
        TimeServer::UpdateRealTime();
        TimeServer::SetGameTime(TimeServer::GetGameTime() + TimeServer::GetRealTimeDelta());
        Logger::Log(0, 2, "frame %d, game time %.6f s\n", iFrame, TimeServer::GetGameTime());
    }

    SystemEventDistributor::GetSingleton()->PostEvent(new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN));
    PackFileManager::Shutdown();
    Logger::Shutdown();
    return spText ? 0 : 1;
}

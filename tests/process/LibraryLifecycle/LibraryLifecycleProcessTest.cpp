/*
 * Follows the library through one process, with tests that must run in their written order and
 * share s_spHost, s_kStreamed and a static scratch folder. A host handler is registered beside the
 * library's own handler, and posting SYSTEM_STARTUP starts the logger, the stream loaders and the
 * gravity singleton before the host's OnStartup runs. While running, an archive is added and two
 * library classes are saved to a buffer and loaded back. Posting SYSTEM_SHUTDOWN stops those
 * services, the pack file list and the logger before the host's OnShutdown runs, after which the
 * saved bytes no longer load.
 */
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <FollowObjectController.h>
#include <KvSystemInfo.h>
#include <Logger.h>
#include <NiPointer.h>
#include <NiStream.h>
#include <PackFileManager.h>
#include <ParticleGravityObject.h>
#include <PerformanceCounter.h>
#include <SystemEvent.h>
#include <SystemEventDistributor.h>
#include <SystemEventHandler.h>
#include <TextureEffectController.h>
#include <ZiVuriSystemEventHandler.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace korvo;
using namespace korvo::test;

// These tests follow the library through one process and must run in the order they are written.
namespace
{
// What a host handler finds of the library's services when it is called.
struct Findings
{
    // Whether the logger singleton exists.
    bool bLogger = false;
    // True only if both library controller classes have stream loaders registered.
    bool bLoader = false;
    bool bGravity = false;
    // Number of open pack files.
    unsigned int uiPackFiles = 0;

    // Takes a snapshot of the four services at the moment it is called.
    static Findings Now()
    {
        // Reads the logger and pack file list directly, since a handler runs while they may
        // already be gone.
        return {Logger::ms_Singleton.load() != nullptr,
                NiStream::GetLoader("FollowObjectController") != nullptr &&
                    NiStream::GetLoader("TextureEffectController") != nullptr,
                ParticleGravityObject::GetSingleton() != nullptr, PackFileManager::ms_PackFiles.GetSize()};
    }
    bool operator==(const Findings& kOther) const
    {
        return bLogger == kOther.bLogger && bLoader == kOther.bLoader && bGravity == kOther.bGravity &&
               uiPackFiles == kOther.uiPackFiles;
    }
};

class HostHandler : public SystemEventHandler
{
    NiDeclareRTTI(HostHandler);

public:
    // Snapshot taken inside OnStartup, so it shows what was running before the host's turn.
    Findings m_kAtStartup;
    Findings m_kAtShutdown;
    // Must end at 1: a single shutdown event reaches the host once.
    int m_iShutdowns = 0;

protected:
    bool OnStartup() override
    {
        m_kAtStartup = Findings::Now();
        Logger::Log(0, 0, "host started\n");
        return true;
    }
    void OnShutdown() override
    {
        m_kAtShutdown = Findings::Now();
        ++m_iShutdowns;
        // Dropped: the logger is gone.
        Logger::LogError(0, 0, "host stopping\n");
    }
};
NiImplementRTTI(HostHandler, SystemEventHandler);

NiPointer<HostHandler> s_spHost;
// Bytes saved while the library ran, kept for the test that loads them after shutdown.
std::string s_kStreamed;

class LibraryLifecycle : public CapturingLoggerTest
{
};

bool LoadStreamed(NiStream& kStream)
{
    // Loads the saved bytes into kStream; its result depends on whether the class loaders are
    // still registered.
    return kStream.Load(s_kStreamed.data(), static_cast<int>(s_kStreamed.size()));
}

TEST_F(LibraryLifecycle, TheLibraryHandlerIsRegisteredAtLoadAndNothingIsStarted)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    ASSERT_NE(pkDistributor, nullptr);
    // At load, before any event, only the library's handler is registered.
    ASSERT_EQ(pkDistributor->GetHandlerCount(), 1u);
    const NiRTTI* pkRTTI = pkDistributor->GetHandlerAt(0)->GetRTTI();
    EXPECT_EQ(pkRTTI, &ZiVuriSystemEventHandler::m_RTTI);
    EXPECT_STREQ(pkRTTI->GetName(), "ZiVuriSystemEventHandler");
    EXPECT_EQ(pkRTTI->GetBaseRTTI(), &SystemEventHandler::m_RTTI);

    EXPECT_EQ(NiStream::GetLoader("FollowObjectController"), nullptr);
    EXPECT_EQ(ParticleGravityObject::GetSingleton(), nullptr);
    // No service starts at load: no loaders, no gravity singleton, no detection and a zero counter
    // frequency.
    EXPECT_FALSE(KvSystemInfo::HasDetectionRun());
    EXPECT_EQ(PerformanceCounter::GetPerfCountFrequency(), 0);
}

TEST_F(LibraryLifecycle, StartupStartsTheLibraryBeforeTheHost)
{
    // The system detection's own report depends on the machine.
    Logger::SetLogLevel(0);
    // Assigned to the shared pointer so the later shutdown test can check the same handler.
    s_spHost = new HostHandler;
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    ASSERT_TRUE(pkDistributor->RegisterHandler(s_spHost));
    EXPECT_TRUE(pkDistributor->PostEvent(new SystemEvent(SystemEvent::SYSTEM_STARTUP)));

    // The host found the logger, the loaders and the gravity singleton already running, with no
    // archives yet: the library starts first.
    EXPECT_EQ(s_spHost->m_kAtStartup, (Findings{true, true, true, 0}));
    EXPECT_EQ(NiStream::GetLoader("FollowObjectController"), &FollowObjectController::CreateObject);
    EXPECT_GT(PerformanceCounter::GetPerfCountFrequency(), 0);
    EXPECT_TRUE(KvSystemInfo::HasDetectionRun());
    EXPECT_GT(KvSystemInfo::GetProcessorCount(), 0u);
    // With the level lowered to 0, the only captured entry is the host's own line.
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 0, "host started\n")});
}

TEST_F(LibraryLifecycle, WhileRunningArchivesOpenAndTheLibraryClassesStreamBothWays)
{
    // The host starts the pack file manager itself; the library stops it.
    static ScratchFolder s_kFolder;
    ZipWriter kArchive;
    kArchive.AddStored("scripts/init.lua", std::string(200, 'x'));
    const std::string kArchiveName = s_kFolder / "Data.kvf";
    ASSERT_TRUE(kArchive.WriteTo(kArchiveName));
    ASSERT_TRUE(PackFileManager::Startup());
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchiveName.c_str()));
    // The archive is now counted beside the running services.
    EXPECT_EQ(Findings::Now(), (Findings{true, true, true, 1}));

    NiStream kOut;
    kOut.InsertObject(FollowObjectController::CreateObject());
    kOut.InsertObject(TextureEffectController::CreateObject());
    char* pcBuffer = nullptr;
    int iSize = 0;
    // Save allocates the buffer itself; it is released with std::free below.
    ASSERT_TRUE(kOut.Save(pcBuffer, iSize));
    s_kStreamed.assign(pcBuffer, static_cast<std::size_t>(iSize));
    std::free(pcBuffer);

    NiStream kIn;
    ASSERT_TRUE(LoadStreamed(kIn));
    ASSERT_EQ(kIn.GetObjectCount(), 2u);
    EXPECT_TRUE(NiIsExactKindOf(FollowObjectController, kIn.GetObjectAt(0)));
    EXPECT_TRUE(NiIsExactKindOf(TextureEffectController, kIn.GetObjectAt(1)));
}

TEST_F(LibraryLifecycle, ShutdownStopsTheLibraryAndTheLoggerBeforeTheHost)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    EXPECT_TRUE(pkDistributor->PostEvent(new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN)));

    EXPECT_EQ(s_spHost->m_iShutdowns, 1);
    // At the host's turn the logger, the loaders, the gravity singleton and all pack files are
    // gone, although the host never removed its archive.
    EXPECT_EQ(s_spHost->m_kAtShutdown, (Findings{false, false, false, 0}));
    // The distributor let go of the host's handler as it deleted itself.
    EXPECT_EQ(s_spHost->GetRefCount(), 1u);
    // Dropping the last reference destroys the handler.
    s_spHost = nullptr;
    EXPECT_EQ(SystemEventDistributor::GetSingleton(), nullptr);
    EXPECT_EQ(Logger::ms_Singleton.load(), nullptr);
}

TEST_F(LibraryLifecycle, AfterShutdownTheLibraryClassesNoLongerLoad)
{
    ASSERT_FALSE(s_kStreamed.empty());
    NiStream kIn;
    // Without the loaders removed at shutdown, loading the same bytes fails and yields no objects.
    EXPECT_FALSE(LoadStreamed(kIn));
    EXPECT_EQ(kIn.GetObjectCount(), 0u);
    EXPECT_EQ(NiStream::GetLoader("FollowObjectController"), nullptr);
    EXPECT_EQ(NiStream::GetLoader("TextureEffectController"), nullptr);
    EXPECT_EQ(SystemEventDistributor::GetSingleton(), nullptr);
}
} // namespace

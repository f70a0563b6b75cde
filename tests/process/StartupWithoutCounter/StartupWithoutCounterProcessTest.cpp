/*
 * Starts the library with a counter frequency source that always fails, and checks that the
 * library's start-up gives up while the host's start-up still runs. NoCounter sets
 * ERR_INVALID_FUNCTION and returns false, so the performance counter logs one error carrying that
 * code and its system text. Loaders, system detection and the gravity singleton then stay
 * unstarted, yet PostEvent still returns true and the host handler's OnStartup runs once. TearDown
 * removes the failing source before the logger checks finish.
 */
#include "platform/Counter.h"
#include "platform/Error.h"
#include "support/CapturingLogger.h"

#include <KvSystemInfo.h>
#include <NiPointer.h>
#include <NiStream.h>
#include <ParticleGravityObject.h>
#include <SystemEvent.h>
#include <SystemEventDistributor.h>
#include <SystemEventHandler.h>

#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::test;

namespace
{
bool NoCounter(std::int64_t*)
{
    // Leaves code 1 in the last error, which appears in the logged message with its system text.
    platform::ErrorSetLast(platform::ERR_INVALID_FUNCTION);
    return false;
}

class HostHandler : public SystemEventHandler
{
    NiDeclareRTTI(HostHandler);

public:
    int m_iStartups = 0;

protected:
    bool OnStartup() override
    {
        ++m_iStartups;
        return true;
    }
};
NiImplementRTTI(HostHandler, SystemEventHandler);

class StartupWithoutCounter : public CapturingLoggerTest
{
protected:
    void TearDown() override
    {
        // Runs first, so the failing source from the test does not stay installed after it.
        platform::CounterSetFrequencySource(nullptr);
        CapturingLoggerTest::TearDown();
    }
};

TEST_F(StartupWithoutCounter, TheLibraryStartsNothingAndTheHostStillStarts)
{
    platform::CounterSetFrequencySource(NoCounter);
    NiPointer<HostHandler> spHost = new HostHandler;
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    ASSERT_TRUE(pkDistributor->RegisterHandler(spHost));

    // The distributor takes no notice of the library's failed start-up.
    EXPECT_TRUE(pkDistributor->PostEvent(new SystemEvent(SystemEvent::SYSTEM_STARTUP)));
    // The host is still started once although the library's start-up failed.
    EXPECT_EQ(spHost->m_iStartups, 1);
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Error(0, 3,
                                                        "..\\..\\source\\PerformanceCounter@20\n"
                                                        "\tQueryPerformanceFrequency() failed returning 1:\n"
                                                        "Incorrect function.\r\n\n")});
    // The library stopped at the counter, so none of its later services started.
    EXPECT_EQ(NiStream::GetLoader("FollowObjectController"), nullptr);
    EXPECT_FALSE(KvSystemInfo::HasDetectionRun());
    EXPECT_EQ(ParticleGravityObject::GetSingleton(), nullptr);
}
} // namespace

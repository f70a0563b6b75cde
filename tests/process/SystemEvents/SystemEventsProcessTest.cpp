/*
 * Walks the event distributor through its one-way states, from State_PreStartup to
 * State_StartupDone to State_ShutdownDone, in tests that must run in their written order. The
 * library's own handler is removed first, and three recording handlers log each event as
 * "name:type" into s_kCalls, which tests clear before posting. The tests cover the delivery order,
 * rejected events staying with the caller, the engine defaults set at start-up, removal by exact
 * type moving the last handler into the freed place, and the distributor deleting itself and
 * releasing its handlers after shutdown. A second distributor created outside State_PreStartup is
 * only reported.
 */
#include "support/CapturingLogger.h"

#include <KvSystemInfo.h>
#include <NiCamera.h>
#include <NiObjectNET.h>
#include <NiPointer.h>
#include <NiStaticDataManager.h>
#include <SystemEvent.h>
#include <SystemEventDistributor.h>
#include <SystemEventHandler.h>
#include <ZiVuriSystemEventHandler.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvo;
using namespace korvo::test;

// These tests walk the distributor's one-way states and must run in the order they are written.
namespace
{
// Calls seen by all recording handlers, in delivery order, as "name:type".
std::vector<std::string> s_kCalls;

// Notes every event it is given, under its name.
class RecordingHandler : public SystemEventHandler
{
    NiDeclareRTTI(RecordingHandler);

public:
    // pbDestroyed, if given, is set when the handler is destroyed, so a test can see the
    // distributor release it.
    explicit RecordingHandler(const char* pcName, bool bStartupResult = true, bool* pbDestroyed = nullptr)
        : m_pcName(pcName), m_bStartupResult(bStartupResult), m_pbDestroyed(pbDestroyed)
    {
    }

    bool ProcessEvent(const SystemEvent* pkEvent) override
    {
        // Records the call before the base class handles the event, so failing handlers are
        // recorded as well.
        s_kCalls.push_back(std::string(m_pcName) + ":" + std::to_string(pkEvent->GetType()));
        return SystemEventHandler::ProcessEvent(pkEvent);
    }

protected:
    ~RecordingHandler() override
    {
        if (m_pbDestroyed)
            *m_pbDestroyed = true;
    }
    // Returns the result given at construction, so one handler can fail its start-up.
    bool OnStartup() override { return m_bStartupResult; }

private:
    // Not copied; the string literals passed in outlive every handler.
    const char* m_pcName;
    bool m_bStartupResult;
    bool* m_pbDestroyed;
};
NiImplementRTTI(RecordingHandler, SystemEventHandler);

class SecondHandler : public RecordingHandler
{
    NiDeclareRTTI(SecondHandler);

public:
    using RecordingHandler::RecordingHandler;
};
NiImplementRTTI(SecondHandler, RecordingHandler);

class ThirdHandler : public RecordingHandler
{
    NiDeclareRTTI(ThirdHandler);

public:
    using RecordingHandler::RecordingHandler;
};
NiImplementRTTI(ThirdHandler, RecordingHandler);

// Lets a test build a second distributor, which the library itself never does.
class ExtraDistributor : public SystemEventDistributor
{
public:
    ExtraDistributor() = default;
    ~ExtraDistributor() = default;
};

// An event that notes its destruction.
class NotedEvent : public SystemEvent
{
public:
    NotedEvent(unsigned int uiType, bool* pbDestroyed) : SystemEvent(uiType), m_pbDestroyed(pbDestroyed) {}

protected:
    // Writes through the pointer given at construction, which must outlive the event.
    ~NotedEvent() override { *m_pbDestroyed = true; }

private:
    bool* m_pbDestroyed;
};

bool s_bFirstDestroyed = false;
NiPointer<RecordingHandler> s_spFirst;
NiPointer<RecordingHandler> s_spSecond;
NiPointer<RecordingHandler> s_spThird;

class SystemEventsProcess : public CapturingLoggerTest
{
};

TEST_F(SystemEventsProcess, NothingIsDetectedBeforeStartup)
{
    EXPECT_FALSE(KvSystemInfo::HasDetectionRun());
    // Default text before any detection.
    EXPECT_STREQ(KvSystemInfo::GetWindowsName(), "Not detected");
    EXPECT_EQ(KvSystemInfo::GetProcessorCount(), 0u);
    EXPECT_STREQ(KvSystemInfo::GetProcessorIdentifier(), "");
}

TEST_F(SystemEventsProcess, ShutdownBeforeStartupIsRejected)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    ASSERT_NE(pkDistributor, nullptr);
    // The library's own handler would start and stop its services; this suite is about the distributor.
    ASSERT_TRUE(pkDistributor->RemoveHandler(&ZiVuriSystemEventHandler::m_RTTI));
    s_spFirst = new RecordingHandler("A", false, &s_bFirstDestroyed);
    s_spSecond = new SecondHandler("B");
    s_spThird = new ThirdHandler("C");
    ASSERT_TRUE(pkDistributor->RegisterHandler(s_spFirst));
    ASSERT_TRUE(pkDistributor->RegisterHandler(s_spSecond));
    // Registering A a second time still succeeds; the deliveries below show A only once.
    ASSERT_TRUE(pkDistributor->RegisterHandler(s_spFirst));
    ASSERT_TRUE(pkDistributor->RegisterHandler(s_spThird));

    bool bDestroyed = false;
    SystemEvent* pkShutdown = new NotedEvent(SystemEvent::SYSTEM_SHUTDOWN, &bDestroyed);
    EXPECT_FALSE(pkDistributor->PostEvent(pkShutdown));
    // A rejected event stays the caller's.
    EXPECT_FALSE(bDestroyed);
    // The rejected event was never referenced, so it is freed only when the caller's own pointer
    // lets go of it.
    EXPECT_EQ(pkShutdown->GetRefCount(), 0u);
    NiPointer<SystemEvent> spRelease = pkShutdown;
    spRelease = nullptr;
    EXPECT_TRUE(bDestroyed);

    EXPECT_TRUE(s_kCalls.empty());
    EXPECT_EQ(SystemEventDistributor::GetState(), SystemEventDistributor::State_PreStartup);
    EXPECT_EQ(
        GetEntries(),
        std::vector<LogEntry>{Error(
            0, 0, "The SYSTEM_SHUTDOWN-event is posted, but no SYSTEM_STARTUP-event was posted before.\n")});
}

TEST_F(SystemEventsProcess, StartupSetsEngineDefaultsThenDeliversInOrder)
{
    // Set to other values so that the check below proves start-up wrote the defaults.
    NiCamera::ms_fMinNearPlaneDist = 5.0f;
    NiCamera::ms_fMaxFarNearRatio = 5.0f;
    NiObjectNET::ms_eCopyType = NiObjectNET::COPY_NONE;
    bool bDestroyed = false;
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    // The distributor takes the only reference, so the event is destroyed once it has been
    // delivered.
    EXPECT_TRUE(pkDistributor->PostEvent(new NotedEvent(SystemEvent::SYSTEM_STARTUP, &bDestroyed)));
    // Created without a reference, the event is gone once delivered.
    EXPECT_TRUE(bDestroyed);

    EXPECT_EQ(SystemEventDistributor::GetState(), SystemEventDistributor::State_StartupDone);
    EXPECT_TRUE(NiStaticDataManager::IsInitialized());
    EXPECT_EQ(NiCamera::ms_fMinNearPlaneDist, 0.1f);
    EXPECT_EQ(NiCamera::ms_fMaxFarNearRatio, 100000.0f);
    EXPECT_EQ(NiObjectNET::ms_eCopyType, NiObjectNET::COPY_EXACT);
    // A's OnStartup fails; the others are still called.
    EXPECT_EQ(s_kCalls, (std::vector<std::string>{"A:1", "B:1", "C:1"}));
    EXPECT_EQ(GetDebugOutput().GetTexts(),
              std::vector<std::string>{"\n -------- SYSTEM_STARTUP -------- \n\n"});
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(SystemEventsProcess, SecondStartupIsRejected)
{
    s_kCalls.clear();
    NiPointer<SystemEvent> spStartup = new SystemEvent(SystemEvent::SYSTEM_STARTUP);
    // Rejected in State_StartupDone, with no handler called.
    EXPECT_FALSE(SystemEventDistributor::GetSingleton()->PostEvent(spStartup));
    EXPECT_TRUE(s_kCalls.empty());
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(
                  0, 0, "The SYSTEM_STARTUP-event is posted, but the state is not State_PreStartup.\n")});
    EXPECT_EQ(SystemEventDistributor::GetState(), SystemEventDistributor::State_StartupDone);
}

TEST_F(SystemEventsProcess, OtherEventsAreDeliveredWhileRunning)
{
    s_kCalls.clear();
    NiPointer<SystemEvent> spOther = new SystemEvent(7);
    EXPECT_TRUE(SystemEventDistributor::GetSingleton()->PostEvent(spOther));
    // The distributor keeps no reference to a delivered event, so the caller's pointer is the only
    // one left.
    EXPECT_EQ(spOther->GetRefCount(), 1u);
    EXPECT_EQ(s_kCalls, (std::vector<std::string>{"A:7", "B:7", "C:7"}));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(SystemEventsProcess, ANewDistributorOutsideThePreStartupStateIsReported)
{
    // Created and destroyed at once; only the constructor's error in State_StartupDone remains.
    delete new ExtraDistributor;
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(0, 0,
                                          "A new instance of the SystemEventDistributor is created, "
                                          "but the state is notState_PreStartup.\n")});
    // The singleton is left as it was.
    EXPECT_NE(SystemEventDistributor::GetSingleton(), nullptr);
}

TEST_F(SystemEventsProcess, RemovingTheFirstHandlerMovesTheLastIntoItsPlace)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    // Matches A's exact type only; B and C have their own RTTI and stay registered.
    EXPECT_TRUE(pkDistributor->RemoveHandler(&RecordingHandler::m_RTTI));
    // The distributor has let go of A, so this last reference destroys it.
    s_spFirst = nullptr;
    EXPECT_TRUE(s_bFirstDestroyed);
    s_kCalls.clear();
    NiPointer<SystemEvent> spOther = new SystemEvent(8);
    EXPECT_TRUE(pkDistributor->PostEvent(spOther));
    // With [A, B, C], removing A moves C into its place, giving [C, B].
    EXPECT_EQ(s_kCalls, (std::vector<std::string>{"C:8", "B:8"}));
}

TEST_F(SystemEventsProcess, ShutdownIsDeliveredThenTheDistributorIsGone)
{
    s_kCalls.clear();
    bool bSecondDestroyed = false;
    s_spSecond = new SecondHandler("B2", true, &bSecondDestroyed);
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    // Removing B from [C, B] leaves [C]; B2 is then appended, giving [C, B2].
    ASSERT_TRUE(pkDistributor->RemoveHandler(&SecondHandler::m_RTTI));
    ASSERT_TRUE(pkDistributor->RegisterHandler(s_spSecond));
    // The distributor now holds B2's only reference.
    s_spSecond = nullptr;

    NiPointer<SystemEvent> spShutdown = new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN);
    EXPECT_TRUE(pkDistributor->PostEvent(spShutdown));
    // Shutdown is type 2, delivered in the order [C, B2].
    EXPECT_EQ(s_kCalls, (std::vector<std::string>{"C:2", "B2:2"}));
    EXPECT_EQ(GetDebugOutput().GetTexts(),
              std::vector<std::string>{"\n -------- SYSTEM_SHUTDOWN -------- \n\n"});
    // The distributor let go of its handlers when it deleted itself.
    EXPECT_TRUE(bSecondDestroyed);
    // Only the test's pointer still holds C after the distributor deleted itself.
    EXPECT_EQ(s_spThird->GetRefCount(), 1u);
    EXPECT_EQ(SystemEventDistributor::GetState(), SystemEventDistributor::State_ShutdownDone);
    EXPECT_EQ(SystemEventDistributor::GetSingleton(), nullptr);
    EXPECT_EQ(SystemEventDistributor::GetSingleton(), nullptr);
    s_spThird = nullptr;
}

TEST_F(SystemEventsProcess, ASecondShutdownOnAnotherDistributorIsRejected)
{
    ExtraDistributor* pkExtra = new ExtraDistributor;
    // Drops the constructor's report, created outside State_PreStartup, so only the shutdown
    // rejection is checked.
    GetLogger().Clear();
    NiPointer<SystemEvent> spShutdown = new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN);
    // The state is shared by all distributors, so this one also sees State_ShutdownDone and
    // refuses a second shutdown.
    EXPECT_FALSE(pkExtra->PostEvent(spShutdown));
    EXPECT_EQ(
        GetEntries(),
        std::vector<LogEntry>{Error(
            0, 0, "The SYSTEM_SHUTDOWN-event is posted, but the state is already State_ShutdownDone.\n")});
    delete pkExtra;
    EXPECT_EQ(SystemEventDistributor::GetSingleton(), nullptr);
}
} // namespace

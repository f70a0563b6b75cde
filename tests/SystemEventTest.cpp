/*
 * Checks the system event type, the default handler's processing of events, and the singleton
 * distributor's rules for registering, removing and posting. NotingHandler records each startup or
 * shutdown step it is given and returns a chosen startup result. OtherHandler adds only a distinct
 * RTTI record, so removal by exact type can be told apart from removal by kind. The fixture
 * empties the distributor's list before and after each fixture test, so those tests start with no
 * handlers. The two plain tests do not touch the distributor.
 */
#include "support/CapturingLogger.h"

#include <NiPointer.h>
#include <SystemEvent.h>
#include <SystemEventDistributor.h>
#include <SystemEventHandler.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Notes which of its steps ran.
class NotingHandler : public SystemEventHandler
{
    // Gives NotingHandler its own RTTI record, linked to SystemEventHandler by the NiImplementRTTI
    // after the class, which RemoveHandler can match by exact type.
    NiDeclareRTTI(NotingHandler);

public:
    // With false, DefaultProcessingByType shows that ProcessEvent hands OnStartup's result back to
    // its caller.
    explicit NotingHandler(bool bStartupResult = true) : m_bStartupResult(bStartupResult) {}

    // Public so a test can compare the whole sequence; each startup or shutdown call appends one
    // entry.
    std::vector<std::string> m_kSteps;

protected:
    bool OnStartup() override
    {
        m_kSteps.push_back("startup");
        return m_bStartupResult;
    }
    void OnShutdown() override { m_kSteps.push_back("shutdown"); }

private:
    bool m_bStartupResult;
};
NiImplementRTTI(NotingHandler, SystemEventHandler);

// Derives from NotingHandler, so removing by NotingHandler's RTTI must leave an OtherHandler in
// the list.
class OtherHandler : public NotingHandler
{
    NiDeclareRTTI(OtherHandler);
};
NiImplementRTTI(OtherHandler, NotingHandler);

class SystemEventTest : public CapturingLoggerTest
{
protected:
    // The library's own handler, registered at load, would start and stop its services.
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        // The singleton is checked before use; clearing here also drops any handler the library
        // registered on its own.
        if (SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton())
            pkDistributor->RemoveAllHandler();
    }
    void TearDown() override
    {
        // Handlers are released before the base fixture ends, the reverse of SetUp's order.
        if (SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton())
            pkDistributor->RemoveAllHandler();
        CapturingLoggerTest::TearDown();
    }
};

TEST(SystemEvent, TypeAndTypeQueries)
{
    NiPointer<SystemEvent> spEvent = new SystemEvent(7);
    EXPECT_EQ(spEvent->GetType(), 7u);
    EXPECT_STREQ(spEvent->GetRTTI()->GetName(), "SystemEvent");
    // SystemEvent's RTTI is a root: no base record stands above it.
    EXPECT_EQ(spEvent->GetRTTI()->GetBaseRTTI(), nullptr);
    EXPECT_TRUE(spEvent->IsExactKindOf(&SystemEvent::m_RTTI));
    EXPECT_TRUE(SystemEvent::IsKindOf(&SystemEvent::m_RTTI, spEvent));
    // A null object is of no kind, so the static IsKindOf gives false.
    EXPECT_FALSE(SystemEvent::IsKindOf(&SystemEvent::m_RTTI, nullptr));
    EXPECT_EQ(SystemEvent::DynamicCast(&SystemEvent::m_RTTI, spEvent), spEvent);
    // An event is not a handler, so a cast to the handler's RTTI yields null.
    EXPECT_EQ(spEvent->DynamicCast(&SystemEventHandler::m_RTTI), nullptr);
}

TEST(SystemEventHandler, DefaultProcessingByType)
{
    NiPointer<NotingHandler> spHandler = new NotingHandler(false);
    NiPointer<SystemEventHandler> spPlain = new SystemEventHandler;
    NiPointer<SystemEvent> spStartup = new SystemEvent(SystemEvent::SYSTEM_STARTUP);
    NiPointer<SystemEvent> spShutdown = new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN);
    NiPointer<SystemEvent> spOther = new SystemEvent(7);

    // The startup event runs OnStartup, and ProcessEvent returns its false.
    EXPECT_FALSE(spHandler->ProcessEvent(spStartup));
    // Shutdown reports true even after a failed startup, because OnShutdown returns nothing to
    // pass on.
    EXPECT_TRUE(spHandler->ProcessEvent(spShutdown));
    // Type 7 is neither startup nor shutdown, so no step runs and false comes back, as the
    // two-entry step list confirms.
    EXPECT_FALSE(spHandler->ProcessEvent(spOther));
    EXPECT_EQ(spHandler->m_kSteps, (std::vector<std::string>{"startup", "shutdown"}));
    // The base handler's own startup and shutdown succeed, and it refuses other types in the same
    // way.
    EXPECT_TRUE(spPlain->ProcessEvent(spStartup));
    EXPECT_TRUE(spPlain->ProcessEvent(spShutdown));
    EXPECT_FALSE(spPlain->ProcessEvent(spOther));

    EXPECT_STREQ(spPlain->GetRTTI()->GetName(), "SystemEventHandler");
    EXPECT_TRUE(SystemEventHandler::IsKindOf(&SystemEventHandler::m_RTTI, spHandler));
    // NotingHandler is a kind of SystemEventHandler but not exactly one.
    EXPECT_FALSE(spHandler->IsExactKindOf(&SystemEventHandler::m_RTTI));
}

TEST_F(SystemEventTest, RegistrationKeepsOneEntryPerHandlerAndRefusesNull)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    ASSERT_NE(pkDistributor, nullptr);
    NiPointer<NotingHandler> spHandler = new NotingHandler;
    EXPECT_TRUE(pkDistributor->RegisterHandler(spHandler));
    // A second registration of the same pointer still reports success, but it adds no entry, as
    // the count of 1 below shows.
    EXPECT_TRUE(pkDistributor->RegisterHandler(spHandler));
    EXPECT_FALSE(pkDistributor->RegisterHandler(nullptr));
    EXPECT_EQ(pkDistributor->GetHandlerCount(), 1u);
    // m_Handlers can be read directly, but the static_asserts below show it is const.
    EXPECT_EQ(pkDistributor->m_Handlers.GetSize(), 1u);
    EXPECT_EQ(SystemEventDistributor::ms_Singleton, pkDistributor);
    EXPECT_EQ(SystemEventDistributor::ms_State, SystemEventDistributor::GetState());
    // The list and the state machine are changed only through the distributor's operations.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(pkDistributor->m_Handlers)>>);
    // The parenthesised name makes decltype give an lvalue reference, so the check is whether the
    // static member itself can be assigned.
    static_assert(
        !std::is_assignable_v<decltype((SystemEventDistributor::ms_Singleton)), SystemEventDistributor*>);
    static_assert(
        !std::is_assignable_v<decltype((SystemEventDistributor::ms_State)), SystemEventDistributor::eState>);
    // One reference is held by the list and one by spHandler, so 2 means exactly one entry points
    // at it.
    EXPECT_EQ(spHandler->GetRefCount(), 2u);
    pkDistributor->RemoveAllHandler();
    EXPECT_EQ(pkDistributor->GetHandlerCount(), 0u);
    // Clearing the list released its reference.
    EXPECT_EQ(spHandler->GetRefCount(), 1u);
}

TEST_F(SystemEventTest, RemovalMatchesTheExactTypeAndFillsTheGap)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    NiPointer<NotingHandler> spA = new NotingHandler;
    NiPointer<OtherHandler> spB = new OtherHandler;
    NiPointer<SystemEventHandler> spC = new SystemEventHandler;
    // The handlers are registered in the order A, B, C.
    for (SystemEventHandler* pkHandler :
         {static_cast<SystemEventHandler*>(spA), static_cast<SystemEventHandler*>(spB), spC.Get()})
        pkDistributor->RegisterHandler(pkHandler);

    // No handler is exactly a SystemEvent, so nothing is removed.
    EXPECT_FALSE(pkDistributor->RemoveHandler(&SystemEvent::m_RTTI));
    // Only spA matches exactly; spB, although derived from NotingHandler, stays.
    EXPECT_TRUE(pkDistributor->RemoveHandler(&NotingHandler::m_RTTI));
    ASSERT_EQ(pkDistributor->GetHandlerCount(), 2u);
    // The last entry moves into the freed slot, so [A, B, C] becomes [C, B] and the order is not
    // kept.
    EXPECT_EQ(pkDistributor->GetHandlerAt(0), spC);
    EXPECT_EQ(pkDistributor->GetHandlerAt(1), spB);
    // The list's reference to spA is gone, and only the test's remains.
    EXPECT_EQ(spA->GetRefCount(), 1u);

    EXPECT_TRUE(pkDistributor->RemoveHandler(&OtherHandler::m_RTTI));
    EXPECT_TRUE(pkDistributor->RemoveHandler(&SystemEventHandler::m_RTTI));
    EXPECT_EQ(pkDistributor->GetHandlerCount(), 0u);
}

TEST_F(SystemEventTest, RemovingTheLastEntryOnlyShortensTheList)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    NiPointer<SystemEventHandler> spA = new SystemEventHandler;
    NiPointer<NotingHandler> spB = new NotingHandler;
    pkDistributor->RegisterHandler(spA);
    pkDistributor->RegisterHandler(spB);
    // The last entry, B, is removed with nothing moved, leaving [A].
    EXPECT_TRUE(pkDistributor->RemoveHandler(&NotingHandler::m_RTTI));
    ASSERT_EQ(pkDistributor->GetHandlerCount(), 1u);
    EXPECT_EQ(pkDistributor->GetHandlerAt(0), spA);
}

TEST_F(SystemEventTest, EventsOutOfOrderAreRejectedAndNotReferenced)
{
    SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton();
    // No startup event has been posted yet, so the distributor is still in its first state.
    ASSERT_EQ(SystemEventDistributor::GetState(), SystemEventDistributor::State_PreStartup);
    NiPointer<NotingHandler> spHandler = new NotingHandler;
    pkDistributor->RegisterHandler(spHandler);

    NiPointer<SystemEvent> spShutdown = new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN);
    NiPointer<SystemEvent> spOther = new SystemEvent(7);
    // A shutdown before any startup is refused; the first log entry below names this case.
    EXPECT_FALSE(pkDistributor->PostEvent(spShutdown));
    EXPECT_FALSE(pkDistributor->PostEvent(spOther));
    // Three refused posts leave only two log entries, so one of them logs nothing.
    EXPECT_FALSE(pkDistributor->PostEvent(nullptr));
    // The refused event's count is still 1: the distributor kept no reference to it.
    EXPECT_EQ(spShutdown->GetRefCount(), 1u);
    EXPECT_TRUE(spHandler->m_kSteps.empty());
    // Refused posts leave the state unchanged.
    EXPECT_EQ(SystemEventDistributor::GetState(), SystemEventDistributor::State_PreStartup);
    EXPECT_EQ(
        GetEntries(),
        (std::vector<LogEntry>{
            Error(0, 0,
                  "The SYSTEM_SHUTDOWN-event is posted, but no SYSTEM_STARTUP-event was posted before.\n"),
            Error(0, 0, "An event was sent, but the state is not State_StartupDone\n")}));
}
} // namespace

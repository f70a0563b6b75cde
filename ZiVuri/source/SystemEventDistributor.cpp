/*
 * Keeps a list of SystemEventHandler references and delivers each posted SystemEvent to all of
 * them in list order, while a static state enforces the order startup, other events, shutdown.
 * GetSingleton creates the instance on first use; PostEvent checks the order through
 * EnterStateFor, runs engine setup before handlers see startup, and after they see shutdown
 * deletes the distributor, which clears ms_pkSingleton. Because ms_eState then stays
 * State_ShutdownDone, GetSingleton makes no new instance afterwards.
 */
#include "SystemEventDistributor.h"

#include "Logger.h"
#include "SystemEvent.h"
#include "platform/Debug.h"

#include <NiCamera.h>
#include <NiObjectNET.h>
#include <NiStaticDataManager.h>

#include <new>

namespace korvo
{
SystemEventDistributor* SystemEventDistributor::ms_pkSingleton = nullptr;
SystemEventDistributor::eState SystemEventDistributor::ms_eState = SystemEventDistributor::State_PreStartup;
// Read-only views of the singleton pointer and the state for outside callers.
SystemEventDistributor* const& SystemEventDistributor::ms_Singleton = SystemEventDistributor::ms_pkSingleton;
const SystemEventDistributor::eState& SystemEventDistributor::ms_State = SystemEventDistributor::ms_eState;

SystemEventDistributor* SystemEventDistributor::GetSingleton()
{
    // After shutdown, and when allocation fails, this returns null.
    if (!ms_pkSingleton && ms_eState < State_ShutdownDone)
        ms_pkSingleton = new (std::nothrow) SystemEventDistributor;
    return ms_pkSingleton;
}

SystemEventDistributor::SystemEventDistributor() : m_kHandlerList(0, 1)
{
    // An instance made out of order is only logged; it is still built.
    if (ms_eState != State_PreStartup)
        Logger::LogError(0, 0,
                         "A new instance of the SystemEventDistributor is created, but the state is "
                         "notState_PreStartup.\n");
}

SystemEventDistributor::~SystemEventDistributor()
{
    RemoveAllHandler();
    m_kHandlerList.SetSize(0);
    // Only the registered singleton clears the static pointer, so a stray instance cannot null it.
    if (ms_pkSingleton == this)
        ms_pkSingleton = nullptr;
}

bool SystemEventDistributor::RegisterHandler(SystemEventHandler* pkHandler)
{
    // Delivery calls every entry: a null handler must not get into the list.
    if (!pkHandler)
        return false;
    // Registering a handler again reports success without adding a second entry.
    for (unsigned int ui = 0; ui < m_kHandlerList.GetSize(); ++ui)
    {
        if (m_kHandlerList.GetAt(ui).Get() == pkHandler)
            return true;
    }
    // Add signals failure with ~0u.
    return m_kHandlerList.Add(pkHandler) != ~0u;
}

bool SystemEventDistributor::RemoveHandler(const NiRTTI* pkRTTI)
{
    for (unsigned int ui = 0; ui < m_kHandlerList.GetSize(); ++ui)
    {
        const NiPointer<SystemEventHandler>& spHandler = m_kHandlerList.GetAt(ui);
        // RTTI is compared by pointer, so only a handler of exactly that type matches, and only
        // the first such handler is removed.
        if (spHandler && spHandler->GetRTTI() == pkRTTI)
        {
            m_kHandlerList.RemoveAtAndFill(ui);
            return true;
        }
    }
    return false;
}

void SystemEventDistributor::RemoveAllHandler()
{
    m_kHandlerList.RemoveAll();
}

// Startup is allowed once, from State_PreStartup; shutdown once, after startup; any other event
// only between them.
bool SystemEventDistributor::EnterStateFor(unsigned int uiType)
{
    switch (uiType)
    {
    case SystemEvent::SYSTEM_STARTUP:
        if (ms_eState != State_PreStartup)
        {
            Logger::LogError(0, 0,
                             "The SYSTEM_STARTUP-event is posted, but the state is not State_PreStartup.\n");
            return false;
        }
        ms_eState = State_StartupDone;
        return true;
    case SystemEvent::SYSTEM_SHUTDOWN:
        if (ms_eState == State_PreStartup)
        {
            Logger::LogError(0, 0,
                             "The SYSTEM_SHUTDOWN-event is posted, but no SYSTEM_STARTUP-event was posted "
                             "before.\n");
            return false;
        }
        if (ms_eState == State_ShutdownDone)
        {
            Logger::LogError(0, 0,
                             "The SYSTEM_SHUTDOWN-event is posted, but the state is already "
                             "State_ShutdownDone.\n");
            return false;
        }
        ms_eState = State_ShutdownDone;
        return true;
    default:
        if (ms_eState != State_StartupDone)
        {
            Logger::LogError(0, 0, "An event was sent, but the state is not State_StartupDone\n");
            return false;
        }
        return true;
    }
}

bool SystemEventDistributor::PostEvent(SystemEvent* pkEvent)
{
    // A rejected event is never taken into an NiPointer, so its reference count is left untouched.
    if (!pkEvent || !EnterStateFor(pkEvent->GetType()))
        return false;

    // Holds the event alive while handlers run; an event nobody else references is released at
    // return.
    const NiPointer<SystemEvent> spEvent(pkEvent);
    const unsigned int uiType = pkEvent->GetType();
    if (uiType == SystemEvent::SYSTEM_STARTUP)
        OnSystemStartup(pkEvent);

    // The count is read once, so handlers registered during delivery are first called for the next
    // event.
    const unsigned int uiCount = m_kHandlerList.GetSize();
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        // A handler may remove handlers, itself included, while it runs.
        const NiPointer<SystemEventHandler> spHandler = m_kHandlerList.GetAt(ui);
        if (spHandler)
            spHandler->ProcessEvent(pkEvent);
    }

    if (uiType == SystemEvent::SYSTEM_SHUTDOWN)
    {
        // Every handler has seen shutdown before the distributor deletes itself; no member may be
        // touched after this.
        OnSystemShutdown();
        delete this;
    }
    return true;
}

void SystemEventDistributor::OnSystemStartup(const SystemEvent*)
{
    platform::DebugOutput("\n -------- SYSTEM_STARTUP -------- \n\n");
    NiStaticDataManager::Init();
    NiCamera::ms_fMinNearPlaneDist = 0.1f;
    NiCamera::ms_fMaxFarNearRatio = 100000.0f;
    NiObjectNET::ms_eCopyType = NiObjectNET::COPY_EXACT;
}

void SystemEventDistributor::OnSystemShutdown()
{
    platform::DebugOutput("\n -------- SYSTEM_SHUTDOWN -------- \n\n");
}
} // namespace korvo

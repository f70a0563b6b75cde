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
SystemEventDistributor* SystemEventDistributor::ms_Singleton = nullptr;
SystemEventDistributor::eState SystemEventDistributor::ms_State = SystemEventDistributor::State_PreStartup;

SystemEventDistributor* SystemEventDistributor::GetSingleton()
{
    if (!ms_Singleton && ms_State < State_ShutdownDone)
        ms_Singleton = new (std::nothrow) SystemEventDistributor;
    return ms_Singleton;
}

SystemEventDistributor::SystemEventDistributor() : m_Handlers(0, 1)
{
    if (ms_State != State_PreStartup)
        Logger::LogError(0, 0,
                         "A new instance of the SystemEventDistributor is created, but the state is "
                         "notState_PreStartup.\n");
}

SystemEventDistributor::~SystemEventDistributor()
{
    RemoveAllHandler();
    m_Handlers.SetSize(0);
    if (ms_Singleton == this)
        ms_Singleton = nullptr;
}

bool SystemEventDistributor::RegisterHandler(SystemEventHandler* pkHandler)
{
    // Delivery calls every entry: a null handler must not get into the list.
    if (!pkHandler)
        return false;
    for (unsigned int ui = 0; ui < m_Handlers.GetSize(); ++ui)
    {
        if (m_Handlers.GetAt(ui).Get() == pkHandler)
            return true;
    }
    return m_Handlers.Add(pkHandler) != ~0u;
}

bool SystemEventDistributor::RemoveHandler(const NiRTTI* pkRTTI)
{
    for (unsigned int ui = 0; ui < m_Handlers.GetSize(); ++ui)
    {
        const NiPointer<SystemEventHandler>& spHandler = m_Handlers.GetAt(ui);
        if (spHandler && spHandler->GetRTTI() == pkRTTI)
        {
            m_Handlers.RemoveAtAndFill(ui);
            return true;
        }
    }
    return false;
}

void SystemEventDistributor::RemoveAllHandler()
{
    m_Handlers.RemoveAll();
}

bool SystemEventDistributor::EnterStateFor(unsigned int uiType)
{
    switch (uiType)
    {
    case SystemEvent::SYSTEM_STARTUP:
        if (ms_State != State_PreStartup)
        {
            Logger::LogError(0, 0,
                             "The SYSTEM_STARTUP-event is posted, but the state is not State_PreStartup.\n");
            return false;
        }
        ms_State = State_StartupDone;
        return true;
    case SystemEvent::SYSTEM_SHUTDOWN:
        if (ms_State == State_PreStartup)
        {
            Logger::LogError(0, 0,
                             "The SYSTEM_SHUTDOWN-event is posted, but no SYSTEM_STARTUP-event was posted "
                             "before.\n");
            return false;
        }
        if (ms_State == State_ShutdownDone)
        {
            Logger::LogError(0, 0,
                             "The SYSTEM_SHUTDOWN-event is posted, but the state is already "
                             "State_ShutdownDone.\n");
            return false;
        }
        ms_State = State_ShutdownDone;
        return true;
    default:
        if (ms_State != State_StartupDone)
        {
            Logger::LogError(0, 0, "An event was sent, but the state is not State_StartupDone\n");
            return false;
        }
        return true;
    }
}

bool SystemEventDistributor::PostEvent(SystemEvent* pkEvent)
{
    if (!pkEvent || !EnterStateFor(pkEvent->GetType()))
        return false;

    const NiPointer<SystemEvent> spEvent(pkEvent);
    const unsigned int uiType = pkEvent->GetType();
    if (uiType == SystemEvent::SYSTEM_STARTUP)
        OnSystemStartup(pkEvent);

    const unsigned int uiCount = m_Handlers.GetSize();
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        // A handler may remove handlers, itself included, while it runs.
        const NiPointer<SystemEventHandler> spHandler = m_Handlers.GetAt(ui);
        if (spHandler)
            spHandler->ProcessEvent(pkEvent);
    }

    if (uiType == SystemEvent::SYSTEM_SHUTDOWN)
    {
        OnSystemShutdown();
        delete this;
    }
    return true;
}

void SystemEventDistributor::OnSystemStartup(const SystemEvent*)
{
    platform::OutputDebugStringA("\n -------- SYSTEM_STARTUP -------- \n\n");
    NiStaticDataManager::Init();
    NiCamera::ms_fMinNearPlaneDist = 0.1f;
    NiCamera::ms_fMaxFarNearRatio = 100000.0f;
    NiObjectNET::ms_eCopyType = NiObjectNET::COPY_EXACT;
}

void SystemEventDistributor::OnSystemShutdown()
{
    platform::OutputDebugStringA("\n -------- SYSTEM_SHUTDOWN -------- \n\n");
}
} // namespace korvo

#pragma once

#include "SystemEventHandler.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiTArray.h>

namespace korvo
{
class SystemEvent;

// The process-wide distributor of system events. It enforces SYSTEM_STARTUP before SYSTEM_SHUTDOWN, sets
// the engine's defaults before the handlers see the start-up, delivers every event to its handlers in
// registration order and deletes itself once SYSTEM_SHUTDOWN has been delivered. Used from one thread.
class ZIVURI_API SystemEventDistributor
{
public:
    enum eState
    {
        State_PreStartup = 0,
        State_StartupDone = 1,
        State_ShutdownDone = 2
    };

    // Creates the distributor on first use; null for the rest of the process after SYSTEM_SHUTDOWN.
    static SystemEventDistributor* GetSingleton();
    static eState GetState() { return ms_eState; }

    // Appends a handler (taking a reference) unless it is already registered. A null handler is refused.
    bool RegisterHandler(SystemEventHandler* pkHandler);
    // Removes the first handler whose exact type is pkRTTI; the last handler takes its place.
    bool RemoveHandler(const NiRTTI* pkRTTI);
    void RemoveAllHandler();

    // True when the event was delivered; false, with an error logged, when the state forbids it.
    bool PostEvent(SystemEvent* pkEvent);

    unsigned int GetHandlerCount() const { return m_kHandlerList.GetSize(); }
    SystemEventHandler* GetHandlerAt(unsigned int uiIndex) const { return m_kHandlerList.GetAt(uiIndex); }

    SystemEventDistributor(const SystemEventDistributor&) = delete;
    SystemEventDistributor& operator=(const SystemEventDistributor&) = delete;

protected:
    SystemEventDistributor();
    ~SystemEventDistributor();

    void OnSystemStartup(const SystemEvent* pkEvent);
    void OnSystemShutdown();

private:
    NiTArray<NiPointer<SystemEventHandler>> m_kHandlerList;

public:
    // Readable by hosts and tests; change them through the operations above.
    const NiTArray<NiPointer<SystemEventHandler>>& m_Handlers = m_kHandlerList;

    static SystemEventDistributor* const& ms_Singleton;
    static const eState& ms_State;

private:
    bool EnterStateFor(unsigned int uiType);

    static SystemEventDistributor* ms_pkSingleton;
    static eState ms_eState;
};
} // namespace korvo

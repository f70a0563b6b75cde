#pragma once

#include "ZiVuriExport.h"

#include <NiRefObject.h>

#include <atomic>
#include <cstdint>

namespace korvo
{
// Base class of a worker thread whose body is ThreadMain. Reference counted: the running thread holds a
// reference of its own, so the object outlives its body even when the creator lets go.
class ZIVURI_API SystemThread : public NiRefObject
{
public:
    enum eThreadPriority : std::int32_t
    {
        PRIORITY_IDLE = -15,
        PRIORITY_LOWEST = -2,
        PRIORITY_BELOW_NORMAL = -1,
        PRIORITY_NORMAL = 0,
        PRIORITY_ABOVE_NORMAL = 1,
        PRIORITY_HIGHEST = 2,
        PRIORITY_TIME_CRITICAL = 15,
        PRIORITY_NONE = 0x7FFFFFFF // no thread, or the query failed
    };

    static const std::uint32_t STILL_ACTIVE = 259;
    static const std::uint32_t INVALID_SUSPEND_COUNT = 0xFFFFFFFFu;

    bool IsValid() const { return m_hThread != nullptr; }
    void* GetHandle() const { return m_hThread; }
    unsigned int GetId() const { return m_uiId; }

    bool IsRunning() const;
    // The exit code, STILL_ACTIVE (259) while the thread runs.
    bool GetExitCode(unsigned int& uiCode) const;
    eThreadPriority GetPriority();
    bool SetPriority(eThreadPriority ePriority);
    // The same for a priority given as the system's number (-15 to 15).
    bool SetPriority(int iPriority) { return SetPriority(static_cast<eThreadPriority>(iPriority)); }
    // Both return the previous suspend count, or 0xFFFFFFFF.
    unsigned int Resume();
    unsigned int Suspend();
    // Forcibly ends the thread with the exit code; the handle stays open.
    bool Terminate(unsigned int uiExitCode);

    static unsigned int GetObjectCount() { return ms_ObjectCountSystemThread.load(); }

    // Live objects; changed only by construction and destruction.
    static std::atomic<std::uint32_t> ms_ObjectCountSystemThread;

protected:
    SystemThread();
    ~SystemThread() override;

    // Starts ThreadMain on a new thread, held at its start when bSuspended; refused while a thread exists.
    virtual bool CreateSystemThread(bool bSuspended);
    // What the thread does; its result becomes the thread's exit code.
    virtual unsigned int ThreadMain() = 0;

    // Closes the handle; the thread is neither waited for nor stopped. Refused on the thread itself.
    void DestroySystemThread();

private:
    static std::uint32_t ThreadProcedure(void* pvThread);
    static void ReleaseThreadReference(void* pvThread);
    void CloseThread();
    bool LendReferenceToWaitingThread();
    void TakeBackLentReference();

    void* m_hThread = nullptr;
    std::uint32_t m_uiId = 0;
    // A reference is held on the thread's behalf. A thread created suspended holds none until it is let
    // run, so that dropping an object whose thread never ran still destroys it.
    std::atomic<bool> m_bThreadReference{false};
};
} // namespace korvo

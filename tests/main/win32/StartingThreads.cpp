// A thread has got past its start-up once the loader tells the program it is attached: the program's
// thread-local callback notes it then, and the wait compares those notes with the process's threads.
#include "StartingThreads.h"

#include <windows.h>

#include <tlhelp32.h>

#include <mutex>
#include <set>

namespace korvo::test
{
namespace
{
constexpr DWORD WAIT_LIMIT_MS = 5000;
constexpr DWORD POLL_MS = 1;

// Made on first use and never freed: threads attach and detach until the very end of the process.
std::mutex& AttachedLock()
{
    static std::mutex* s_pkLock = new std::mutex;
    return *s_pkLock;
}

std::set<DWORD>& AttachedThreads()
{
    static std::set<DWORD>* s_pkThreads = new std::set<DWORD>;
    return *s_pkThreads;
}

void NTAPI OnThreadNotification(PVOID, DWORD uiReason, PVOID)
{
    if (uiReason != DLL_THREAD_ATTACH && uiReason != DLL_THREAD_DETACH)
        return;
    try
    {
        const std::lock_guard<std::mutex> kLock(AttachedLock());
        if (uiReason == DLL_THREAD_ATTACH)
            AttachedThreads().insert(::GetCurrentThreadId());
        else
            AttachedThreads().erase(::GetCurrentThreadId());
    }
    catch (...)
    {
        // Without memory for the note the wait only takes longer.
    }
}

// True when every thread of the process but the caller has attached (or the threads cannot be listed).
bool AllThreadsStarted()
{
    const HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return true;
    const DWORD uiProcess = ::GetCurrentProcessId();
    const DWORD uiSelf = ::GetCurrentThreadId();
    bool bAllStarted = true;
    THREADENTRY32 kEntry{};
    kEntry.dwSize = sizeof(kEntry);
    const std::lock_guard<std::mutex> kLock(AttachedLock());
    for (BOOL bMore = ::Thread32First(hSnapshot, &kEntry); bMore && bAllStarted;
         bMore = ::Thread32Next(hSnapshot, &kEntry))
    {
        if (kEntry.th32OwnerProcessID == uiProcess && kEntry.th32ThreadID != uiSelf &&
            AttachedThreads().count(kEntry.th32ThreadID) == 0)
            bAllStarted = false;
    }
    ::CloseHandle(hSnapshot);
    return bAllStarted;
}
} // namespace

bool WaitForStartingThreads()
{
    const ULONGLONG uiStart = ::GetTickCount64();
    while (!AllThreadsStarted())
    {
        if (::GetTickCount64() - uiStart >= WAIT_LIMIT_MS)
            return false;
        ::Sleep(POLL_MS);
    }
    return true;
}
} // namespace korvo::test

// The loader calls the program's thread-local callbacks for every thread that attaches or detaches.
extern "C" __attribute__((section(".CRT$XLY"), used))
const PIMAGE_TLS_CALLBACK zivuri_test_thread_notification = korvo::test::OnThreadNotification;

#include "platform/SectionLock.h"

#include <climits>
#include <linux/futex.h>
#include <new>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvo::platform
{
// A count of wakes that sleepers wait on with a futex: a waiter reads the count before its look at the
// owner word, and sleeps only while the count still holds that value, so a wake that comes after the look
// (it changes the count before waking) either finds the waiter asleep or keeps it from sleeping.
struct SectionLock
{
    std::atomic<std::uint32_t> m_uiWakes{0};
};

namespace
{
std::uint32_t* FutexWord(SectionLock* pkLock)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t),
                  "the futex is the atomic's word");
    return reinterpret_cast<std::uint32_t*>(&pkLock->m_uiWakes);
}
} // namespace

SectionLock* SectionLockCreate()
{
    return new (std::nothrow) SectionLock;
}

void SectionLockWait(SectionLock* pkLock, const std::atomic<std::uint32_t>& kOwner, std::uint32_t uiSeen)
{
    const std::uint32_t uiWakes = pkLock->m_uiWakes.load(std::memory_order_seq_cst);
    if (kOwner.load(std::memory_order_seq_cst) != uiSeen)
        return;
    syscall(SYS_futex, FutexWord(pkLock), FUTEX_WAIT_PRIVATE, uiWakes, nullptr, nullptr, 0);
}

void SectionLockWake(SectionLock* pkLock)
{
    pkLock->m_uiWakes.fetch_add(1, std::memory_order_seq_cst);
    syscall(SYS_futex, FutexWord(pkLock), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void SectionLockDestroy(SectionLock* pkLock, bool)
{
    delete pkLock;
}
} // namespace korvo::platform

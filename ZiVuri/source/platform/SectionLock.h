#pragma once

#include <atomic>
#include <cstdint>

// Where the threads that found a critical section taken sleep until its owner leaves it, one per platform.
// The owner word, the depth and the rules of entering, leaving and deleting are shared (Sync.cpp).
namespace korvo::platform
{
struct SectionLock;

// Null when it cannot be made.
SectionLock* SectionLockCreate();
// Sleeps until woken, unless kOwner no longer holds uiSeen. A wake that follows a change of the word is
// never lost: either this call sees the change, or it is asleep when the wake comes. May return early.
void SectionLockWait(SectionLock* pkLock, const std::atomic<std::uint32_t>& kOwner, std::uint32_t uiSeen);
// Wakes one thread sleeping in SectionLockWait.
void SectionLockWake(SectionLock* pkLock);
// Releases the lock's memory. When bInUse, another thread may still hold the section or wait in it: its
// system objects are then left alone rather than destroyed underneath that thread.
void SectionLockDestroy(SectionLock* pkLock, bool bInUse);
} // namespace korvo::platform

#pragma once

// The plain lock under a critical section, one per platform: not recursive and without an owner. The
// owner, the depth and the rules of leaving and deleting are shared (Sync.cpp).
namespace korvo::platform
{
struct SectionLock;

// Null when it cannot be made.
SectionLock* SectionLockCreate();
void SectionLockAcquire(SectionLock* pkLock);
bool SectionLockTryAcquire(SectionLock* pkLock);
void SectionLockRelease(SectionLock* pkLock);
// Releases the lock's memory. The lock itself is destroyed only when no thread holds it: destroying a lock
// another thread holds would pull it from under that thread.
void SectionLockDestroy(SectionLock* pkLock);
} // namespace korvo::platform

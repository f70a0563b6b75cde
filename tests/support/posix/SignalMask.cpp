/*
 * Blocks or unblocks every signal for the calling thread, and drains already pending signals by
 * taking them one at a time with a zero timeout.
 */
#include "support/SignalMask.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace korvo::test
{
namespace
{
bool ChangeMask(int iHow)
{
    sigset_t kAll;
    sigfillset(&kAll);
    return pthread_sigmask(iHow, &kAll, nullptr) == 0;
}
} // namespace

bool BlockAllSignals()
{
    return ChangeMask(SIG_BLOCK);
}

bool UnblockAllSignals()
{
    return ChangeMask(SIG_UNBLOCK);
}

int TakeWaitingSignals()
{
    sigset_t kAll;
    sigfillset(&kAll);
    const timespec kNoWait = {0, 0};
    int iTaken = 0;
    // Stops at the first poll that finds nothing pending or fails, so it never waits.
    while (sigtimedwait(&kAll, nullptr, &kNoWait) > 0)
        ++iTaken;
    return iTaken;
}
} // namespace korvo::test

/*
 * Signal masks are not supported here: both changes report failure and no signal is ever taken.
 */
#include "support/SignalMask.h"

namespace korvo::test
{
bool BlockAllSignals()
{
    return false;
}

bool UnblockAllSignals()
{
    return false;
}

int TakeWaitingSignals()
{
    return 0;
}
} // namespace korvo::test

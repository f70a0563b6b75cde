#include "StartingThreads.h"

namespace korvo::test
{
// A POSIX process ends its threads cleanly in any state.
bool WaitForStartingThreads()
{
    return true;
}
} // namespace korvo::test

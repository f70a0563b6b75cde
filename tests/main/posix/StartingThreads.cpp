#include "StartingThreads.h"

namespace korvo::test
{
// A POSIX process ends its threads cleanly in any state.
void WaitForStartingThreads() {}
} // namespace korvo::test

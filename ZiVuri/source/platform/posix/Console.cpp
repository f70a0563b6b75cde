#include "platform/Console.h"

#include <unistd.h>

namespace korvo::platform
{
bool StandardStreamIsTerminal(StandardStream eStream)
{
    return ::isatty(eStream == STANDARD_ERROR ? STDERR_FILENO : STDOUT_FILENO) == 1;
}

// POSIX streams never translate line ends.
void SetStandardOutputBinary() {}
} // namespace korvo::platform

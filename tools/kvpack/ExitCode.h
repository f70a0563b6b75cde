#pragma once

namespace korvo::kvpack
{
// What the tool's process returns.
enum ExitCode
{
    EXIT_OK = 0,
    // The work failed: a file could not be read or written, an archive is broken, a check did not hold.
    EXIT_FAILED = 1,
    // The command line itself is wrong.
    EXIT_USAGE = 2,
};
} // namespace korvo::kvpack

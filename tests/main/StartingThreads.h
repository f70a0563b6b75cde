#pragma once

namespace korvo::test
{
// Returns true once every other thread of the process has got past its start-up, false when one has not
// after a few seconds (a thread made suspended and never resumed does not start). Under Wine a process that
// ends while one of its threads is still starting can die of a segmentation fault inside Wine's own start-up
// code, and GoogleTest starts such a thread on Windows (the watcher of its thread-local data) the first time
// a thread uses a trace or reports a result. Elsewhere this returns true at once.
bool WaitForStartingThreads();
} // namespace korvo::test

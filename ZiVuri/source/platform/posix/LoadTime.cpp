#include "LibraryEntry.h"

namespace
{
// POSIX has no loader notifications: the load and unload steps run as the library's constructor and
// destructor. Threads need no attach step here, since a thread's logger buffer comes with its first
// message and goes with the thread through the slot's destructor.
__attribute__((constructor)) void OnLibraryLoad()
{
    korvo::OnProcessAttach();
}

__attribute__((destructor)) void OnLibraryUnload()
{
    korvo::OnProcessDetach();
}
} // namespace

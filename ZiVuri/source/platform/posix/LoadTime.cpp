#include "LibraryEntry.h"

namespace
{
// POSIX has no loader notifications: the load-time step runs as the library's constructor. Threads need
// no attach step here, since a thread's logger buffer comes with its first message and goes with the
// thread through the slot's destructor.
__attribute__((constructor)) void OnLibraryLoad()
{
    korvo::OnProcessAttach();
}
} // namespace

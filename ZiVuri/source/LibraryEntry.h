#pragma once

// What the library does when it is loaded and when threads start and end. The platform layer calls these
// at the moments its system offers (the loader's notifications on Windows, a load-time constructor and
// the logger's thread-key destructor on POSIX).
namespace korvo
{
void OnProcessAttach();
// The engine outlives the library when a host unloads it: nothing of the library may stay hooked in.
void OnProcessDetach();
void OnThreadAttach();
void OnThreadDetach();
} // namespace korvo

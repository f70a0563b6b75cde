#pragma once

#include <cstddef>

namespace korvo::test
{
// Makes allocations fail on purpose, to prove that code copes with memory running out. Only the calling
// thread is affected, and only while it is armed: every malloc, calloc, realloc, strdup and operator new of
// that thread is counted, and the one numbered uiFailAt (0 = the next one) returns null (operator new
// throws std::bad_alloc, its nothrow form returns null).
//
// How allocations are reached: the test program replaces operator new and operator delete. On POSIX it
// also defines malloc, calloc, realloc and free, which forward to the next definition (the C library's, or
// the sanitizer's in asan and tsan builds), so the library's and the engine's calls are caught as well.
// On Windows every module binds its own imports, so a program's definitions never reach a DLL: the hook
// rewrites the import entries of the C runtime's allocation functions in the library, the engine and the
// C++ runtime DLL (whose operator new calls malloc) instead.
class AllocationFailure
{
public:
    // Arms the calling thread: allocation uiFailAt fails; with bPersistent every later one fails as well.
    static void Arm(std::size_t uiFailAt, bool bPersistent = false);
    // Disarms the calling thread; returns how many allocations failed on purpose since Arm.
    static std::size_t Disarm();
    // Whether failed allocations reach the library and the engine in this build (the hook is in place).
    static bool IsAvailable();

    // For the hooks: counts one allocation of the calling thread; true when it must fail.
    static bool ShouldFail();

    // While one lives, the calling thread's allocations are neither counted nor failed: the test's own
    // bookkeeping (capturing loggers and the like) is not the code under test.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };
};

// Installs the platform's interception (Windows: the import entries); true when allocations of the library
// and the engine can be made to fail. Defined once per platform.
bool InstallAllocationHook();
} // namespace korvo::test

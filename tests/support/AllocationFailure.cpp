/*
 * Fails chosen allocations of the calling thread on purpose. Arm resets a thread-local counter,
 * every hooked allocation asks ShouldFail, which numbers it and decides, and Disarm stops that and
 * reports how many failed. Pause raises a nesting count that stops numbering while the test's own
 * bookkeeping allocates. The replaced operator new and delete take memory from malloc and give it
 * back with free, so both kinds of allocation share one count.
 */
#include "AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace korvo::test
{
namespace
{
// Plain data only: the hooks read it from inside malloc, before and after static construction.
struct ThreadState
{
    std::size_t uiCount;
    std::size_t uiFailAt;
    std::size_t uiFailed;
    unsigned int uiPaused;
    bool bArmed;
    bool bPersistent;
};

// A thread_local of plain data starts zeroed: disarmed and unpaused until Arm.
thread_local ThreadState t_kState;

// The allocation behind every operator new: counted once, then taken from malloc uncounted.
void* AllocateForNew(std::size_t uiSize) noexcept
{
    if (AllocationFailure::ShouldFail())
        return nullptr;
    // Without this, the hooked malloc underneath would count the same allocation a second time and
    // shift every later number.
    AllocationFailure::Pause kSameAllocation;
    // malloc(0) may return null, which new would mistake for failure; asking for one byte avoids
    // that.
    return std::malloc(uiSize ? uiSize : 1);
}

void* AllocateOrThrow(std::size_t uiSize)
{
    void* pvMemory = AllocateForNew(uiSize);
    if (!pvMemory)
        throw std::bad_alloc();
    return pvMemory;
}
} // namespace

void AllocationFailure::Arm(std::size_t uiFailAt, bool bPersistent)
{
    // The function-local static runs InstallAllocationHook once per program, on first use.
    IsAvailable(); // installs the hook before the first counted allocation
    ThreadState& kState = t_kState;
    kState.uiCount = 0;
    kState.uiFailAt = uiFailAt;
    kState.uiFailed = 0;
    kState.bPersistent = bPersistent;
    kState.bArmed = true;
}

std::size_t AllocationFailure::Disarm()
{
    ThreadState& kState = t_kState;
    kState.bArmed = false;
    return kState.uiFailed;
}

bool AllocationFailure::IsAvailable()
{
    static const bool s_bAvailable = InstallAllocationHook();
    return s_bAvailable;
}

bool AllocationFailure::ShouldFail()
{
    ThreadState& kState = t_kState;
    if (!kState.bArmed || kState.uiPaused != 0)
        return false;
    // For example, after Arm(2, false) calls 0 and 1 pass, call 2 fails and 3 onward pass; with
    // bPersistent, 2, 3, 4 and onward all fail.
    const std::size_t uiNumber = kState.uiCount++;
    if (uiNumber != kState.uiFailAt && !(kState.bPersistent && uiNumber > kState.uiFailAt))
        return false;
    ++kState.uiFailed;
    return true;
}

AllocationFailure::Pause::Pause()
{
    ++t_kState.uiPaused;
}

AllocationFailure::Pause::~Pause()
{
    --t_kState.uiPaused;
}
} // namespace korvo::test

using korvo::test::AllocateForNew;
using korvo::test::AllocateOrThrow;

// The program's operator new and delete: counted, and released with free.
void* operator new(std::size_t uiSize)
{
    return AllocateOrThrow(uiSize);
}

void* operator new[](std::size_t uiSize)
{
    return AllocateOrThrow(uiSize);
}

void* operator new(std::size_t uiSize, const std::nothrow_t&) noexcept
{
    return AllocateForNew(uiSize);
}

void* operator new[](std::size_t uiSize, const std::nothrow_t&) noexcept
{
    return AllocateForNew(uiSize);
}

void operator delete(void* pvMemory) noexcept
{
    std::free(pvMemory);
}

void operator delete[](void* pvMemory) noexcept
{
    std::free(pvMemory);
}

void operator delete(void* pvMemory, std::size_t) noexcept
{
    std::free(pvMemory);
}

void operator delete[](void* pvMemory, std::size_t) noexcept
{
    std::free(pvMemory);
}

void operator delete(void* pvMemory, const std::nothrow_t&) noexcept
{
    std::free(pvMemory);
}

void operator delete[](void* pvMemory, const std::nothrow_t&) noexcept
{
    std::free(pvMemory);
}

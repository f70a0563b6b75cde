// The program's malloc family: each call is counted for AllocationFailure and forwarded to the next
// definition in the lookup order, the C library's or, in sanitizer builds, the sanitizer runtime's (so its
// leak and misuse checks still see every block). The C library's own internal calls (strdup and the like)
// reach these definitions too.
#include "support/AllocationFailure.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>

namespace
{
using MallocFunction = void* (*)(std::size_t);
using CallocFunction = void* (*)(std::size_t, std::size_t);
using ReallocFunction = void* (*)(void*, std::size_t);
using FreeFunction = void (*)(void*);

MallocFunction s_pfnMalloc = nullptr;
CallocFunction s_pfnCalloc = nullptr;
ReallocFunction s_pfnRealloc = nullptr;
FreeFunction s_pfnFree = nullptr;

// dlsym may allocate while it looks the functions up: those blocks come from here and are never freed.
alignas(std::max_align_t) unsigned char s_aucBootstrap[16384];
std::size_t s_uiBootstrapUsed = 0;
bool s_bResolving = false;

void* BootstrapAllocate(std::size_t uiSize)
{
    const std::size_t uiAligned = (uiSize + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (uiAligned > sizeof(s_aucBootstrap) - s_uiBootstrapUsed)
        return nullptr;
    void* pvMemory = s_aucBootstrap + s_uiBootstrapUsed;
    s_uiBootstrapUsed += uiAligned;
    return pvMemory;
}

bool IsBootstrap(const void* pvMemory)
{
    const auto* pucMemory = static_cast<const unsigned char*>(pvMemory);
    return pucMemory >= s_aucBootstrap && pucMemory < s_aucBootstrap + sizeof(s_aucBootstrap);
}

bool Resolve()
{
    if (s_pfnFree)
        return true;
    if (s_bResolving)
        return false;
    s_bResolving = true;
    s_pfnMalloc = reinterpret_cast<MallocFunction>(dlsym(RTLD_NEXT, "malloc"));
    s_pfnCalloc = reinterpret_cast<CallocFunction>(dlsym(RTLD_NEXT, "calloc"));
    s_pfnRealloc = reinterpret_cast<ReallocFunction>(dlsym(RTLD_NEXT, "realloc"));
    s_pfnFree = reinterpret_cast<FreeFunction>(dlsym(RTLD_NEXT, "free"));
    s_bResolving = false;
    return s_pfnFree != nullptr;
}

void* FailAllocation()
{
    errno = ENOMEM;
    return nullptr;
}

// Looks the functions up before the program starts threads.
[[maybe_unused]] const bool s_bResolved = Resolve();
} // namespace

extern "C"
{
    void* malloc(std::size_t uiSize)
    {
        if (!Resolve())
            return BootstrapAllocate(uiSize);
        if (korvo::test::AllocationFailure::ShouldFail())
            return FailAllocation();
        return s_pfnMalloc(uiSize);
    }

    void* calloc(std::size_t uiCount, std::size_t uiSize)
    {
        if (!Resolve())
        {
            // Bootstrap memory is static, hence zero until handed out (and it is handed out once).
            if (uiSize != 0 && uiCount > static_cast<std::size_t>(-1) / uiSize)
                return nullptr;
            return BootstrapAllocate(uiCount * uiSize);
        }
        if (korvo::test::AllocationFailure::ShouldFail())
            return FailAllocation();
        return s_pfnCalloc(uiCount, uiSize);
    }

    void* realloc(void* pvMemory, std::size_t uiSize)
    {
        if (!Resolve())
            return nullptr;
        if (IsBootstrap(pvMemory))
        {
            // Rare: a block dlsym handed out grows. Move it to the real heap (its old size is unknown, so
            // copy what may belong to it).
            void* pvNew = s_pfnMalloc(uiSize);
            if (pvNew)
            {
                const std::size_t uiAvailable =
                    sizeof(s_aucBootstrap) -
                    static_cast<std::size_t>(static_cast<unsigned char*>(pvMemory) - s_aucBootstrap);
                std::memcpy(pvNew, pvMemory, uiSize < uiAvailable ? uiSize : uiAvailable);
            }
            return pvNew;
        }
        if (uiSize != 0 && korvo::test::AllocationFailure::ShouldFail())
            return FailAllocation();
        return s_pfnRealloc(pvMemory, uiSize);
    }

    void free(void* pvMemory)
    {
        if (!pvMemory || IsBootstrap(pvMemory))
            return;
        if (Resolve())
            s_pfnFree(pvMemory);
    }
}

namespace korvo::test
{
bool InstallAllocationHook()
{
    if (!Resolve())
        return false;
    // The definitions above are in effect only if the program's symbols win the lookup.
    return dlsym(RTLD_DEFAULT, "malloc") == reinterpret_cast<void*>(&::malloc) &&
           dlsym(RTLD_DEFAULT, "realloc") == reinterpret_cast<void*>(&::realloc);
}
} // namespace korvo::test

// Windows modules bind their imports each for themselves, so the program's own allocation functions never
// reach a DLL. The hook rewrites the import entries of the C runtime's allocation functions in the modules
// under test (the library, the engine, and the C++ runtime, whose operator new calls malloc): each entry
// then leads to a counting function here that forwards to the function the entry held.
#include "support/AllocationFailure.h"

#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace
{
using MallocFunction = void*(__cdecl*)(std::size_t);
using CallocFunction = void*(__cdecl*)(std::size_t, std::size_t);
using ReallocFunction = void*(__cdecl*)(void*, std::size_t);
using StrdupFunction = char*(__cdecl*)(const char*);

MallocFunction s_pfnMalloc = nullptr;
CallocFunction s_pfnCalloc = nullptr;
ReallocFunction s_pfnRealloc = nullptr;
StrdupFunction s_pfnStrdup = nullptr;

void* FailAllocation()
{
    errno = ENOMEM;
    return nullptr;
}

void* __cdecl CountedMalloc(std::size_t uiSize)
{
    if (korvo::test::AllocationFailure::ShouldFail())
        return FailAllocation();
    return s_pfnMalloc(uiSize);
}

void* __cdecl CountedCalloc(std::size_t uiCount, std::size_t uiSize)
{
    if (korvo::test::AllocationFailure::ShouldFail())
        return FailAllocation();
    return s_pfnCalloc(uiCount, uiSize);
}

void* __cdecl CountedRealloc(void* pvMemory, std::size_t uiSize)
{
    if (uiSize != 0 && korvo::test::AllocationFailure::ShouldFail())
        return FailAllocation();
    return s_pfnRealloc(pvMemory, uiSize);
}

char* __cdecl CountedStrdup(const char* pcText)
{
    if (korvo::test::AllocationFailure::ShouldFail())
        return static_cast<char*>(FailAllocation());
    return s_pfnStrdup(pcText);
}

struct Replacement
{
    const char* pcName;
    void* pvCounted;
    void** ppvOriginal;
};

const Replacement s_akReplacements[] = {
    {"malloc", reinterpret_cast<void*>(&CountedMalloc), reinterpret_cast<void**>(&s_pfnMalloc)},
    {"calloc", reinterpret_cast<void*>(&CountedCalloc), reinterpret_cast<void**>(&s_pfnCalloc)},
    {"realloc", reinterpret_cast<void*>(&CountedRealloc), reinterpret_cast<void**>(&s_pfnRealloc)},
    {"_strdup", reinterpret_cast<void*>(&CountedStrdup), reinterpret_cast<void**>(&s_pfnStrdup)},
    {"strdup", reinterpret_cast<void*>(&CountedStrdup), reinterpret_cast<void**>(&s_pfnStrdup)},
};

const Replacement* FindReplacement(const char* pcName)
{
    for (const Replacement& kReplacement : s_akReplacements)
    {
        if (std::strcmp(kReplacement.pcName, pcName) == 0)
            return &kReplacement;
    }
    return nullptr;
}

bool WriteSlot(ULONG_PTR* puiSlot, ULONG_PTR uiValue)
{
    DWORD uiOldProtection = 0;
    if (!VirtualProtect(puiSlot, sizeof(*puiSlot), PAGE_READWRITE, &uiOldProtection))
        return false;
    *puiSlot = uiValue;
    VirtualProtect(puiSlot, sizeof(*puiSlot), uiOldProtection, &uiOldProtection);
    return true;
}

// Rewrites the module's import entries of the functions above; returns how many entries lead here now.
int PatchModule(HMODULE hModule)
{
    auto* pucBase = reinterpret_cast<unsigned char*>(hModule);
    const auto* pkDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pucBase);
    const auto* pkNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pucBase + pkDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& kImports = pkNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (kImports.VirtualAddress == 0)
        return 0;

    int iPatched = 0;
    for (auto* pkImport = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pucBase + kImports.VirtualAddress);
         pkImport->Name != 0; ++pkImport)
    {
        const DWORD uiNames =
            pkImport->OriginalFirstThunk ? pkImport->OriginalFirstThunk : pkImport->FirstThunk;
        auto* pkName = reinterpret_cast<const IMAGE_THUNK_DATA*>(pucBase + uiNames);
        auto* pkSlot = reinterpret_cast<IMAGE_THUNK_DATA*>(pucBase + pkImport->FirstThunk);
        for (; pkName->u1.AddressOfData != 0; ++pkName, ++pkSlot)
        {
            if (IMAGE_SNAP_BY_ORDINAL(pkName->u1.Ordinal))
                continue;
            const auto* pkByName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(pucBase + pkName->u1.AddressOfData);
            const Replacement* pkReplacement = FindReplacement(reinterpret_cast<const char*>(pkByName->Name));
            if (!pkReplacement)
                continue;
            const auto uiCounted = reinterpret_cast<ULONG_PTR>(pkReplacement->pvCounted);
            if (pkSlot->u1.Function == uiCounted)
            {
                ++iPatched;
                continue;
            }
            // Every module takes these from the one C runtime: the first original found is the one to call.
            if (!*pkReplacement->ppvOriginal)
                *pkReplacement->ppvOriginal = reinterpret_cast<void*>(pkSlot->u1.Function);
            if (*pkReplacement->ppvOriginal != reinterpret_cast<void*>(pkSlot->u1.Function))
                continue;
            if (WriteSlot(&pkSlot->u1.Function, uiCounted))
                ++iPatched;
        }
    }
    return iPatched;
}
} // namespace

namespace korvo::test
{
bool InstallAllocationHook()
{
    static const char* const s_apcModules[] = {"ZiVuri.dll", "NiEngine.dll", "libstdc++-6.dll"};
    bool bAll = true;
    for (const char* pcModule : s_apcModules)
    {
        const HMODULE hModule = GetModuleHandleA(pcModule);
        if (!hModule || PatchModule(hModule) == 0)
            bAll = false;
    }
    return bAll && s_pfnMalloc != nullptr;
}
} // namespace korvo::test

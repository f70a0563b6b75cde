#pragma once

#include "FileTime.h"

#include <atomic>

namespace korvo
{
// How File asks the pack layer about a name without depending on it. The hook belongs to File; the pack
// file manager installs it when its first archive registers, and until then no name lies in an archive.
class FilePackLookup
{
public:
    // The times of the archive that holds a name, recorded when the archive was opened.
    struct ArchiveTimes
    {
        FILETIME kCreation;
        FILETIME kLastAccess;
        FILETIME kLastWrite;
    };

    // True when the name lies in a registered archive; that archive's times go to pkTimes when given.
    using Lookup = bool (*)(const char* pcName, ArchiveTimes* pkTimes);

    static void Install(Lookup pfnLookup) { ms_pfnLookup.store(pfnLookup, std::memory_order_release); }

    static bool Find(const char* pcName, ArchiveTimes* pkTimes)
    {
        const Lookup pfnLookup = ms_pfnLookup.load(std::memory_order_acquire);
        return pfnLookup && pfnLookup(pcName, pkTimes);
    }

private:
    static std::atomic<Lookup> ms_pfnLookup;
};
} // namespace korvo

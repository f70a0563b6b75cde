/*
 * Maps an open file read-only into memory, unmaps it, and asks the kernel to read in a range of a
 * mapping ahead of use. FileUnmapView needs the same uiSize that FileMapView was given, since
 * munmap takes the length. Mapping failures go to the last-error slot, while unmapping and
 * prefetching report nothing.
 */
#include "platform/FileMapping.h"

#include "platform/Error.h"

#include <sys/mman.h>

#include <unistd.h>

#include <climits>
#include <cstddef>

#ifndef MADV_POPULATE_READ
// Lets this build against headers that lack the constant; the running kernel decides whether it
// accepts the request.
#define MADV_POPULATE_READ 22
#endif

namespace korvo::platform
{
const void* FileMapView(FileHandle hFile, std::uint64_t uiSize)
{
    // Handles are descriptors on this platform.
    const auto iFd = reinterpret_cast<std::intptr_t>(hFile);
    // mmap takes an int descriptor, so negative values and values beyond INT_MAX cannot be passed
    // on.
    if (iFd < 0 || iFd > INT_MAX)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return nullptr;
    }
    // mmap refuses a zero length, and a size beyond SIZE_MAX would be cut short when cast.
    if (uiSize == 0 || uiSize > SIZE_MAX)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    void* pvView =
        mmap(nullptr, static_cast<std::size_t>(uiSize), PROT_READ, MAP_SHARED, static_cast<int>(iFd), 0);
    if (pvView == MAP_FAILED)
    {
        ErrorSetLastFromErrno();
        return nullptr;
    }
    return pvView;
}

void FileUnmapView(const void* pvView, std::uint64_t uiSize)
{
    if (pvView)
        munmap(const_cast<void*>(pvView), static_cast<std::size_t>(uiSize));
}

void FilePrefaultView(const void* pvView, std::uint64_t uiOffset, std::uint64_t uiSize)
{
    if (!pvView || uiSize == 0)
        return;
    // Queried on the first call only.
    static const std::uint64_t s_uiPageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const auto uiAddress = reinterpret_cast<std::uintptr_t>(pvView) + uiOffset;
    // madvise needs a page-aligned start. With 4096-byte pages, address 0x1234 starts at 0x1000
    // and the length grows by 0x234, so the range still ends at uiAddress + uiSize.
    const std::uintptr_t uiPageStart = uiAddress & ~static_cast<std::uintptr_t>(s_uiPageSize - 1);
    // Kernels before 5.14 refuse the request; the pages then fault in as they are touched.
    madvise(reinterpret_cast<void*>(uiPageStart), static_cast<std::size_t>(uiAddress + uiSize - uiPageStart),
            MADV_POPULATE_READ);
}
} // namespace korvo::platform

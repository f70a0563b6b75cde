#include "platform/FileMapping.h"

#include "platform/Error.h"

#include <sys/mman.h>

#include <climits>
#include <cstddef>

namespace korvo::platform
{
const void* FileMapView(FileHandle hFile, std::uint64_t uiSize)
{
    // Handles are descriptors on this platform.
    const auto iFd = reinterpret_cast<std::intptr_t>(hFile);
    if (iFd < 0 || iFd > INT_MAX)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (uiSize == 0 || uiSize > SIZE_MAX)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* pvView =
        mmap(nullptr, static_cast<std::size_t>(uiSize), PROT_READ, MAP_SHARED, static_cast<int>(iFd), 0);
    if (pvView == MAP_FAILED)
    {
        SetLastErrorFromErrno();
        return nullptr;
    }
    return pvView;
}

void FileUnmapView(const void* pvView, std::uint64_t uiSize)
{
    if (pvView)
        munmap(const_cast<void*>(pvView), static_cast<std::size_t>(uiSize));
}
} // namespace korvo::platform

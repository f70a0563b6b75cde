#include "platform/FileMapping.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <cstdint>

namespace korvo::platform
{
// The view keeps the mapping alive by itself, so the mapping's handle is closed at once.
const void* FileMapView(FileHandle hFile, std::uint64_t uiSize)
{
    if (!hFile || hFile == INVALID_FILE_HANDLE)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return nullptr;
    }
    if (uiSize == 0 || uiSize > SIZE_MAX)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    const HANDLE hMapping =
        ::CreateFileMappingA(static_cast<HANDLE>(hFile), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!hMapping)
        return nullptr;
    const void* pvView = ::MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(uiSize));
    const DWORD uiError = ::GetLastError();
    ::CloseHandle(hMapping);
    if (!pvView)
        ErrorSetLast(uiError);
    return pvView;
}

void FileUnmapView(const void* pvView, std::uint64_t)
{
    if (pvView)
        ::UnmapViewOfFile(pvView);
}

// The system already maps clusters of pages around each fault of a file view.
void FilePrefaultView(const void*, std::uint64_t, std::uint64_t) {}
} // namespace korvo::platform

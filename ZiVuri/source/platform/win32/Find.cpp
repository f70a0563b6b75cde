/*
 * Lets the platform FindData stand in directly for WIN32_FIND_DATAA, so the system writes each
 * entry straight into the caller's record. FindFirstEntry opens a search and returns its handle as
 * a FindHandle. FindNextEntry refills the same record with the following entries, and
 * FindCloseSearch ends the search. The later two refuse both null and INVALID_FIND_HANDLE with
 * ERR_INVALID_HANDLE.
 */
#include "platform/Find.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <cstddef>
#include <cstring>

namespace korvo::platform
{
// If the platform record differs in size or in where the names sit, the build stops instead of the
// system writing beside the fields.
static_assert(sizeof(FindData) == sizeof(WIN32_FIND_DATAA) &&
                  offsetof(FindData, cFileName) == offsetof(WIN32_FIND_DATAA, cFileName) &&
                  offsetof(FindData, cAlternateFileName) == offsetof(WIN32_FIND_DATAA, cAlternateFileName),
              "the entry record is the system's");

namespace
{
WIN32_FIND_DATAA& ToSystem(FindData& kData)
{
    return *reinterpret_cast<WIN32_FIND_DATAA*>(&kData);
}
} // namespace

FindHandle FindFirstEntry(const char* pcPattern, FindData& kData)
{
    if (!pcPattern)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return INVALID_FIND_HANDLE;
    }
    const HANDLE hFind = ::FindFirstFileA(pcPattern, &ToSystem(kData));
    if (hFind != INVALID_HANDLE_VALUE)
        return static_cast<FindHandle>(hFind);
    // A file where the folder should be is a folder that does not exist; systems word that differently.
    const DWORD uiError = ::GetLastError();
    // These two codes become ERR_PATH_NOT_FOUND; any other failure keeps the error the system set.
    if (uiError == ERR_DIRECTORY || uiError == ERR_INVALID_NAME)
        ErrorSetLast(ERR_PATH_NOT_FOUND);
    return INVALID_FIND_HANDLE;
}

bool FindNextEntry(FindHandle hFind, FindData& kData)
{
    if (!hFind || hFind == INVALID_FIND_HANDLE)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return false;
    }
    // Returns false at the end of the list as well; the system's last error then tells the end
    // apart from a failure.
    return ::FindNextFileA(static_cast<HANDLE>(hFind), &ToSystem(kData)) != FALSE;
}

bool FindCloseSearch(FindHandle hFind)
{
    if (!hFind || hFind == INVALID_FIND_HANDLE)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return false;
    }
    return ::FindClose(static_cast<HANDLE>(hFind)) != FALSE;
}
} // namespace korvo::platform

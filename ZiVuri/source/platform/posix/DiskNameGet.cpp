/*
 * Writes the disk form of a Windows-style name into the caller's buffer, using posix::ResolveName
 * so the result carries the letter case the folders really hold. A missing last component still
 * yields a path to create.
 */
#include "platform/DiskName.h"

#include "platform/Error.h"
#include "platform/posix/DiskName.h"

#include <cstring>
#include <new>

namespace korvo::platform
{
namespace
{
bool Fail(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return false;
}
} // namespace

bool DiskNameGet(const char* pcName, char* pcBuffer, std::uint32_t uiSize)
{
    if (!pcName || !pcBuffer || uiSize == 0)
        return Fail(ERR_INVALID_PARAMETER);
    try
    {
        posix::ResolvedName kName;
        const std::uint32_t uiFound = posix::ResolveName(pcName, kName);
        // ERR_FILE_NOT_FOUND still gives a usable path: the existing folder followed by the last
        // component as given.
        if (uiFound != ERR_SUCCESS && uiFound != ERR_FILE_NOT_FOUND)
            return Fail(uiFound);
        // The terminating zero needs room too, so a 5-character path needs uiSize of at least 6.
        if (kName.kPath.size() >= uiSize)
            return Fail(ERR_FILENAME_EXCED_RANGE);
        std::memcpy(pcBuffer, kName.kPath.c_str(), kName.kPath.size() + 1);
        ErrorSetLast(ERR_SUCCESS);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return Fail(ERR_NOT_ENOUGH_MEMORY);
    }
}
} // namespace korvo::platform

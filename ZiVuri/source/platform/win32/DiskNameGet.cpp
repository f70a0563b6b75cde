#include "platform/DiskName.h"

#include "platform/Error.h"

#include <cstring>

namespace korvo::platform
{
// The system itself takes either separator and ignores letter case: the name goes as it is.
bool DiskNameGet(const char* pcName, char* pcBuffer, std::uint32_t uiSize)
{
    if (!pcName || !pcBuffer || uiSize == 0)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    const std::size_t uiLength = std::strlen(pcName);
    if (uiLength >= uiSize)
    {
        ErrorSetLast(ERR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(pcBuffer, pcName, uiLength + 1);
    ErrorSetLast(ERR_SUCCESS);
    return true;
}
} // namespace korvo::platform

/*
 * Keeps one process-wide list of open descriptors, each with its file identity (device and inode),
 * access and sharing flags, guarded by one mutex. Adding checks the new opener against every
 * record on the same file before appending. Removing drops a descriptor's record when it closes.
 * The delete check asks whether every record on that file grants delete sharing.
 */
#include "platform/posix/ShareTable.h"

#include "platform/Error.h"
#include "platform/File.h"

#include <mutex>
#include <new>
#include <vector>

namespace korvo::platform::posix
{
namespace
{
struct OpenRecord
{
    int iFd;
    dev_t uiDevice;
    ino_t uiInode;
    std::uint32_t uiAccess;
    std::uint32_t uiShare;
};

struct ShareTable
{
    std::mutex kMutex;
    std::vector<OpenRecord> kRecords;
};

// Never destroyed (handles may be closed by other exit-time destructors), and made without allocating.
ShareTable& GetTable()
{
    alignas(ShareTable) static unsigned char s_aucStorage[sizeof(ShareTable)];
    static ShareTable* s_pkTable = new (s_aucStorage) ShareTable;
    return *s_pkTable;
}

// Checks both directions. Example: an existing record has read access and read sharing; a new
// opener asking for read but sharing nothing is refused, because the existing reader is not
// shared.
bool Conflicts(const OpenRecord& kOpen, std::uint32_t uiAccess, std::uint32_t uiShare)
{
    const auto Refused = [](std::uint32_t uiWanted, std::uint32_t uiGranted)
    {
        return ((uiWanted & FILE_ACCESS_READ) && !(uiGranted & SHARING_READ)) ||
               ((uiWanted & FILE_ACCESS_WRITE) && !(uiGranted & SHARING_WRITE));
    };
    return Refused(uiAccess, kOpen.uiShare) || Refused(kOpen.uiAccess, uiShare);
}
} // namespace

std::uint32_t ShareTableAdd(int iFd, dev_t uiDevice, ino_t uiInode, std::uint32_t uiAccess,
                            std::uint32_t uiShare)
{
    ShareTable& kTable = GetTable();
    std::lock_guard<std::mutex> kLock(kTable.kMutex);
    for (const OpenRecord& kOpen : kTable.kRecords)
    {
        if (kOpen.uiDevice == uiDevice && kOpen.uiInode == uiInode && Conflicts(kOpen, uiAccess, uiShare))
            return ERR_SHARING_VIOLATION;
    }
    try
    {
        // Appended only after every record on the file has passed the conflict check.
        kTable.kRecords.push_back(OpenRecord{iFd, uiDevice, uiInode, uiAccess, uiShare});
    }
    catch (const std::bad_alloc&)
    {
        return ERR_NOT_ENOUGH_MEMORY;
    }
    return ERR_SUCCESS;
}

void ShareTableRemove(int iFd)
{
    ShareTable& kTable = GetTable();
    std::lock_guard<std::mutex> kLock(kTable.kMutex);
    for (std::size_t i = 0; i < kTable.kRecords.size(); ++i)
    {
        if (kTable.kRecords[i].iFd == iFd)
        {
            // Moves the last record into the removed slot, so record order is not kept. An unknown
            // descriptor is ignored, and only the first match is removed.
            kTable.kRecords[i] = kTable.kRecords.back();
            kTable.kRecords.pop_back();
            return;
        }
    }
}

bool ShareTableAllowsDelete(dev_t uiDevice, ino_t uiInode)
{
    ShareTable& kTable = GetTable();
    std::lock_guard<std::mutex> kLock(kTable.kMutex);
    for (const OpenRecord& kOpen : kTable.kRecords)
    {
        // Any single record on the file without delete sharing is enough to forbid the delete.
        if (kOpen.uiDevice == uiDevice && kOpen.uiInode == uiInode && !(kOpen.uiShare & SHARING_DELETE))
            return false;
    }
    return true;
}
} // namespace korvo::platform::posix

#pragma once

#include <cstdint>
#include <sys/types.h>

// The sharing rules of open files, kept for the handles of this process: a second opener is refused when
// its access is not shared by a handle already open on the file, or when it does not share the access of
// one; a file open without delete sharing cannot be deleted.
namespace korvo::platform::posix
{
// Registers an open descriptor on the file (device, inode): ERR_SUCCESS, or with nothing registered
// ERR_SHARING_VIOLATION when the sharing rules refuse it and ERR_NOT_ENOUGH_MEMORY.
std::uint32_t ShareTableAdd(int iFd, dev_t uiDevice, ino_t uiInode, std::uint32_t uiAccess,
                            std::uint32_t uiShare);
void ShareTableRemove(int iFd);
// True when every handle open on the file allows it to be deleted (or none is open).
bool ShareTableAllowsDelete(dev_t uiDevice, ino_t uiInode);
} // namespace korvo::platform::posix

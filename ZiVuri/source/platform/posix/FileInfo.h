#pragma once

#include "FileTime.h"
#include "platform/FileSystem.h"

#include <ctime>

// File system records as the platform layer reports them.
namespace korvo::platform::posix
{
FILETIME FileTimeFromTimespec(const timespec& kTime);
timespec TimespecFromFileTime(const FILETIME& kTime);

// Attributes, times and size of the entry pcName in the folder open as iFolderFd (AT_FDCWD for the current
// folder; pcName may then be a whole path). pcShownName decides whether it counts as hidden. A link that
// leads nowhere is described itself when bLinkItself. Sets the last error and returns false when it cannot
// be read.
bool ReadFileInfo(int iFolderFd, const char* pcName, const char* pcShownName, FileAttributeData& kData,
                  bool bLinkItself = true);
} // namespace korvo::platform::posix

#pragma once

#include "FileTime.h"

#include <cstdint>

namespace korvo
{
// One directory entry as the file system's enumeration reports it.
struct FindData
{
    std::uint32_t dwFileAttributes; // bit 4 (0x10): a folder
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    std::uint32_t nFileSizeHigh;
    std::uint32_t nFileSizeLow;
    std::uint32_t dwReserved0;
    std::uint32_t dwReserved1;
    char cFileName[260];
    char cAlternateFileName[14]; // the short name; empty where there is none
};
} // namespace korvo

#pragma once

#include <cstdint>

namespace korvo
{
// A file system time stamp: 100-nanosecond units since 1 January 1601 (UTC), low word first.
struct FILETIME
{
    std::uint32_t dwLowDateTime;
    std::uint32_t dwHighDateTime;
};

inline std::uint64_t FileTimeToUInt64(const FILETIME& kTime)
{
    return (static_cast<std::uint64_t>(kTime.dwHighDateTime) << 32) | kTime.dwLowDateTime;
}

inline FILETIME FileTimeFromUInt64(std::uint64_t uiTime)
{
    return FILETIME{static_cast<std::uint32_t>(uiTime), static_cast<std::uint32_t>(uiTime >> 32)};
}
} // namespace korvo

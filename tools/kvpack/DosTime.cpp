/*
 * Converts a FILETIME (100-nanosecond steps since 1601, UTC) into a local DOS date and time. Times
 * before 1980, or times localtime cannot convert, keep the 1980-01-01 midnight defaults; times
 * after 2107 become the latest moment the format can hold.
 */
#include "DosTime.h"

#include <ctime>

namespace korvo::kvpack
{
namespace
{
// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UNIX_EPOCH_IN_FILETIME = 116444736000000000LL;
constexpr std::int64_t FILETIME_STEPS_PER_SECOND = 10000000;
} // namespace

DosTime::DosTime(const FILETIME& kTime)
{
    const std::int64_t iSteps =
        static_cast<std::int64_t>((std::uint64_t{kTime.dwHighDateTime} << 32) | kTime.dwLowDateTime);
    const std::time_t kSeconds =
        static_cast<std::time_t>((iSteps - UNIX_EPOCH_IN_FILETIME) / FILETIME_STEPS_PER_SECOND);
    const std::tm* pkLocal = std::localtime(&kSeconds);
    if (!pkLocal || pkLocal->tm_year < 80)
        return;
    if (pkLocal->tm_year > 207)
    {
        // 127 is the largest seven-bit year offset, that is 2107, and a seconds field of 29 stands
        // for 58 seconds.
        m_usDate = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        m_usTime = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    // tm_mon counts from 0 while DOS months count from 1, and the year is stored as an offset from
    // 1980.
    m_usDate = static_cast<std::uint16_t>(((pkLocal->tm_year - 80) << 9) | ((pkLocal->tm_mon + 1) << 5) |
                                          pkLocal->tm_mday);
    m_usTime =
        static_cast<std::uint16_t>((pkLocal->tm_hour << 11) | (pkLocal->tm_min << 5) | (pkLocal->tm_sec / 2));
}
} // namespace korvo::kvpack

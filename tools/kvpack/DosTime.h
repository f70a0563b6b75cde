#pragma once

#include <ZiVuri/FileTime.h>

#include <cstdint>

namespace korvo::kvpack
{
// A file time in the MS-DOS form that ZIP records carry: local time, two-second steps, years 1980 to
// 2107 (earlier and later times are clamped to those ends).
class DosTime
{
public:
    explicit DosTime(const FILETIME& kTime);

    std::uint16_t GetTime() const { return m_usTime; }
    std::uint16_t GetDate() const { return m_usDate; }

private:
    std::uint16_t m_usTime = 0;
    std::uint16_t m_usDate = (1 << 5) | 1; // 1980-01-01
};
} // namespace korvo::kvpack

/*
 * Converts between POSIX timespec values and FILETIME tick counts (100 ns units counted from
 * 1601), and fills a FileAttributeData record from statx. ReadFileInfo takes the directory,
 * archive, read-only and hidden bits from the mode and the shown name. It passes each statx
 * timestamp through FromStatxTime to FileTimeFromTimespec and splits the size into two 32-bit
 * halves.
 */
#include "platform/posix/FileInfo.h"

#include "platform/Error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace korvo::platform::posix
{
namespace
{
// Seconds from 1 January 1601 to 1 January 1970.
constexpr std::int64_t EPOCH_DIFFERENCE = 11644473600;
// FILETIME counts in 100 ns ticks, so a second holds ten million of them.
constexpr std::int64_t TICKS_PER_SECOND = 10000000;

FILETIME FromStatxTime(const statx_timestamp& kTime)
{
    return FileTimeFromTimespec(
        timespec{static_cast<time_t>(kTime.tv_sec), static_cast<long>(kTime.tv_nsec)});
}
} // namespace

FILETIME FileTimeFromTimespec(const timespec& kTime)
{
    // For example, tv_sec 0 (1970) gives 11644473600 seconds, which is 116444736000000000 ticks
    // once multiplied.
    const std::int64_t iSeconds = static_cast<std::int64_t>(kTime.tv_sec) + EPOCH_DIFFERENCE;
    // Times before 1601 cannot be counted in unsigned ticks, so they become a zero FILETIME.
    if (iSeconds < 0)
        return FILETIME{0, 0};
    // Precision below 100 ns is dropped: 1234 ns adds 12 ticks.
    return FileTimeFromUInt64(static_cast<std::uint64_t>(iSeconds * TICKS_PER_SECOND + kTime.tv_nsec / 100));
}

timespec TimespecFromFileTime(const FILETIME& kTime)
{
    const std::uint64_t uiTicks = FileTimeToUInt64(kTime);
    timespec kResult;
    kResult.tv_sec =
        static_cast<time_t>(static_cast<std::int64_t>(uiTicks / TICKS_PER_SECOND) - EPOCH_DIFFERENCE);
    // The remainder ticks go back to nanoseconds, so a round trip through FILETIME keeps only
    // multiples of 100 ns.
    kResult.tv_nsec = static_cast<long>(uiTicks % TICKS_PER_SECOND) * 100;
    return kResult;
}

bool ReadFileInfo(int iFolderFd, const char* pcName, const char* pcShownName, FileAttributeData& kData,
                  bool bLinkItself)
{
    struct statx kStat;
    // The first call follows links. Only when it fails and bLinkItself is set is the link itself
    // described, so a link that leads nowhere still yields data.
    if (statx(iFolderFd, pcName, 0, STATX_BASIC_STATS | STATX_BTIME, &kStat) != 0 &&
        (!bLinkItself ||
         statx(iFolderFd, pcName, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &kStat) != 0))
    {
        ErrorSetLastFromErrno();
        return false;
    }
    const bool bFolder = S_ISDIR(kStat.stx_mode);
    std::uint32_t uiAttributes = bFolder ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_ARCHIVE;
    // Read-only comes from the owner's write bit alone, whoever the caller is.
    if (!(kStat.stx_mode & S_IWUSR))
        uiAttributes |= ATTRIBUTE_READONLY;
    // "." and ".." start with a dot but are not hidden, while ".profile" is.
    const bool bDots = pcShownName[0] == '.' &&
                       (pcShownName[1] == '\0' || (pcShownName[1] == '.' && pcShownName[2] == '\0'));
    if (pcShownName[0] == '.' && !bDots)
        uiAttributes |= ATTRIBUTE_HIDDEN;

    kData.uiAttributes = uiAttributes;
    kData.kLastAccessTime = FromStatxTime(kStat.stx_atime);
    kData.kLastWriteTime = FromStatxTime(kStat.stx_mtime);
    // Without a birth time the last change is the oldest time there is.
    kData.kCreationTime =
        (kStat.stx_mask & STATX_BTIME) ? FromStatxTime(kStat.stx_btime) : kData.kLastWriteTime;
    // Folders report size 0 whatever statx gives.
    const std::uint64_t uiSize = bFolder ? 0 : kStat.stx_size;
    // For example, 5 GiB (0x140000000) splits into high 1 and low 0x40000000.
    kData.uiSizeHigh = static_cast<std::uint32_t>(uiSize >> 32);
    kData.uiSizeLow = static_cast<std::uint32_t>(uiSize);
    return true;
}
} // namespace korvo::platform::posix

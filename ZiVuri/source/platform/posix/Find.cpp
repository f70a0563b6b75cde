/*
 * Searches a folder for names matching a pattern. FindFirstEntry splits the normalised pattern
 * into a folder and a last-component pattern, lists every matching name at once, sorts them and
 * returns the first that can be described. The handle is a heap Search holding the folder's
 * descriptor, the sorted names and a cursor. FindNextEntry moves the cursor, and FindCloseSearch
 * deletes the Search, which closes the descriptor. Entries are described relative to that
 * descriptor, so the list holds names only.
 */
#include "platform/Find.h"

#include "platform/AsciiNames.h"
#include "platform/Error.h"
#include "platform/OutOfMemory.h"
#include "platform/posix/DiskName.h"
#include "platform/posix/FileInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvo::platform
{
namespace
{
struct Search
{
    // -1 means no descriptor, so the destructor skips close.
    int iFolderFd = -1;
    std::vector<std::string> kNames;
    // Index into kNames of the next name to try.
    std::size_t uiNext = 0;

    ~Search()
    {
        if (iFolderFd >= 0)
            close(iFolderFd);
    }
};

// Ranks "." first and ".." second, ahead of all other names.
int DotRank(const std::string& kName)
{
    return kName == "." ? 0 : (kName == ".." ? 1 : 2);
}

bool ComesFirst(const std::string& kA, const std::string& kB)
{
    const int iRankA = DotRank(kA);
    const int iRankB = DotRank(kB);
    if (iRankA != iRankB)
        return iRankA < iRankB;
    const int iOrder = CompareNoCase(kA.c_str(), kB.c_str());
    // Case-blind ties fall back to byte order, so "A" comes before "a" and the order is total.
    return iOrder != 0 ? iOrder < 0 : kA < kB;
}

FindHandle FailFind(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return INVALID_FIND_HANDLE;
}

// Fills kData with the next entry that can still be read (entries may vanish while the search runs).
bool Advance(Search& kSearch, FindData& kData)
{
    while (kSearch.uiNext < kSearch.kNames.size())
    {
        // The cursor moves before the read, so a name that has vanished is skipped rather than
        // retried.
        const std::string& kName = kSearch.kNames[kSearch.uiNext++];
        FileAttributeData kInfo;
        // The entry's own name is the shown name, so dot files come back hidden.
        if (!posix::ReadFileInfo(kSearch.iFolderFd, kName.c_str(), kName.c_str(), kInfo))
            continue;
        // Zeroing first means the strncpy below, which copies at most size - 1 bytes, always
        // leaves a terminated name and cuts longer names short.
        std::memset(&kData, 0, sizeof(kData));
        kData.dwFileAttributes = kInfo.uiAttributes;
        kData.ftCreationTime = kInfo.kCreationTime;
        kData.ftLastAccessTime = kInfo.kLastAccessTime;
        kData.ftLastWriteTime = kInfo.kLastWriteTime;
        kData.nFileSizeHigh = kInfo.uiSizeHigh;
        kData.nFileSizeLow = kInfo.uiSizeLow;
        std::strncpy(kData.cFileName, kName.c_str(), sizeof(kData.cFileName) - 1);
        return true;
    }
    ErrorSetLast(ERR_NO_MORE_FILES);
    return false;
}

bool ListMatches(int iFolderFd, const std::string& kPattern, std::vector<std::string>& kNames)
{
    // fdopendir takes over the descriptor and closedir closes it, so a duplicate is listed and the
    // Search keeps its own for ReadFileInfo.
    const int iListFd = dup(iFolderFd);
    // Closed however the listing ends, also when an allocation fails part-way.
    const std::unique_ptr<DIR, int (*)(DIR*)> spDir(iListFd >= 0 ? fdopendir(iListFd) : nullptr, closedir);
    if (!spDir)
    {
        // fdopendir failed, so the duplicate is still ours to close.
        if (iListFd >= 0)
            close(iListFd);
        return false;
    }
    while (const dirent* pkEntry = readdir(spDir.get()))
    {
        // readdir also returns "." and "..", so they are listed whenever the pattern matches them.
        if (MatchesPattern(kPattern.c_str(), pkEntry->d_name))
            kNames.emplace_back(pkEntry->d_name);
    }
    // Sorted once, so later FindNextEntry calls see a fixed order.
    std::sort(kNames.begin(), kNames.end(), ComesFirst);
    return true;
}

FindHandle StartSearch(const char* pcPattern, FindData& kData)
{
    std::string kFolder;
    std::string kPattern;
    posix::SplitLastComponent(posix::NormaliseName(pcPattern), kFolder, kPattern);
    posix::ResolvedName kResolved;
    const std::uint32_t uiFound = posix::ResolveName(kFolder.c_str(), kResolved);
    // A folder that is missing or is not a directory reports ERR_PATH_NOT_FOUND; other errors pass
    // through.
    if (uiFound != ERR_SUCCESS || !S_ISDIR(kResolved.kStat.st_mode))
        return FailFind(uiFound == ERR_SUCCESS || uiFound == ERR_FILE_NOT_FOUND ? ERR_PATH_NOT_FOUND
                                                                                : uiFound);

    // Held in a unique_ptr so that early returns delete the Search and close its descriptor.
    std::unique_ptr<Search> spSearch(new Search);
    spSearch->iFolderFd = open(kResolved.kPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (spSearch->iFolderFd < 0 || !ListMatches(spSearch->iFolderFd, kPattern, spSearch->kNames))
        return FailFind(ErrorFromErrno(errno));
    // No match, or none still readable, replaces Advance's ERR_NO_MORE_FILES with
    // ERR_FILE_NOT_FOUND.
    if (!Advance(*spSearch, kData))
        return FailFind(ERR_FILE_NOT_FOUND);
    // The caller owns the Search through the handle until FindCloseSearch.
    return spSearch.release();
}
} // namespace

FindHandle FindFirstEntry(const char* pcPattern, FindData& kData)
{
    if (!pcPattern)
        return FailFind(ERR_INVALID_PARAMETER);
    const std::size_t uiLength = std::strlen(pcPattern);
    // A trailing separator would leave an empty pattern, so it is reported as not found.
    if (uiLength == 0 || pcPattern[uiLength - 1] == '\\' || pcPattern[uiLength - 1] == '/')
        return FailFind(ERR_FILE_NOT_FOUND);

    return CatchOutOfMemory(INVALID_FIND_HANDLE, [&] { return StartSearch(pcPattern, kData); });
}

bool FindNextEntry(FindHandle hFind, FindData& kData)
{
    // Null and INVALID_FIND_HANDLE are refused; any other value is taken as a live Search.
    if (!hFind || hFind == INVALID_FIND_HANDLE)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return false;
    }
    return Advance(*static_cast<Search*>(hFind), kData);
}

bool FindCloseSearch(FindHandle hFind)
{
    if (!hFind || hFind == INVALID_FIND_HANDLE)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return false;
    }
    delete static_cast<Search*>(hFind);
    return true;
}
} // namespace korvo::platform

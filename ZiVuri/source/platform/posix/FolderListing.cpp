#include "platform/FolderListingNative.h"

#include "platform/Error.h"
#include "platform/posix/DiskName.h"
#include "platform/posix/FileInfo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>

namespace korvo::platform
{
namespace
{
// The folder as the disk names it, with its names as the case-blind walk of a whole name sees them.
struct Listing
{
    std::string kPath;
    posix::FolderListing kNames;
};

FolderListingHandle Fail(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return nullptr;
}

} // namespace

// A name the walk would take apart or rewrite rather than look up in the folder.
bool NativeFolderListingTakes(const char* pcName)
{
    if (!*pcName || std::strcmp(pcName, ".") == 0 || std::strcmp(pcName, "..") == 0)
        return false;
    return std::strpbrk(pcName, "/\\") == nullptr;
}

FolderListingHandle NativeFolderListingRead(const char* pcFolder)
{
    posix::ResolvedName kResolved;
    const std::uint32_t uiFound = posix::ResolveName(pcFolder, kResolved);
    if (uiFound == ERR_FILE_NOT_FOUND || uiFound == ERR_PATH_NOT_FOUND ||
        (uiFound == ERR_SUCCESS && !S_ISDIR(kResolved.kStat.st_mode)))
        return Fail(ERR_PATH_NOT_FOUND);
    if (uiFound != ERR_SUCCESS)
        return Fail(uiFound);
    std::unique_ptr<Listing> spListing(new Listing);
    spListing->kPath = kResolved.kPath;
    if (!posix::ReadFolderListing(spListing->kPath, kResolved.kStat, spListing->kNames))
        return Fail(ErrorFromErrno(errno));
    return spListing.release();
}

ListedName NativeFolderListingFind(FolderListingHandle hListing, const char* pcName, FileAttributeData& kData)
{
    const Listing& kListing = *static_cast<const Listing*>(hListing);
    std::string kFound;
    if (!kListing.kNames.Find(pcName, kFound))
        return ListedName::Absent;
    // Described as the whole name's walk describes what it found; anything odd (a link leading nowhere, a
    // name gone meanwhile) is left to that walk.
    const std::string kPath =
        kListing.kPath.back() == '/' ? kListing.kPath + kFound : kListing.kPath + '/' + kFound;
    if (!posix::ReadFileInfo(AT_FDCWD, kPath.c_str(), kFound.c_str(), kData, false))
        return ListedName::AskByName;
    return ListedName::Found;
}
void NativeFolderListingFree(FolderListingHandle hListing)
{
    delete static_cast<Listing*>(hListing);
}
} // namespace korvo::platform

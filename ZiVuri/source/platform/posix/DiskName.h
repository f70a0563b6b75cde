#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

// Windows names on a POSIX disk: '\' becomes '/', '.' and '..' are resolved by name (as Windows does,
// without looking at the disk) and a name that does not exist as written is looked up component by
// component without regard to letter case.
namespace korvo::platform::posix
{
// The disk form of a name, resolved lexically. Empty for an empty name.
std::string NormaliseName(const char* pcName);

struct ResolvedName
{
    std::string kPath; // the path to hand to the system
    struct stat kStat; // valid when the name exists
};

// Finds the name on disk. Returns ERR_SUCCESS when it exists (kPath names it, kStat describes it);
// ERR_FILE_NOT_FOUND when every folder on the way exists but the last component does not (kPath is
// then the existing folder followed by the last component as given, ready to be created);
// ERR_PATH_NOT_FOUND when a folder on the way is missing or is not a folder; another code when the
// system refuses to look (access denied). A name with a drive letter is a path that is not found.
std::uint32_t ResolveName(const char* pcName, ResolvedName& kResolved);

// True for a name with a drive letter ("x:..."), which names no folder here.
bool IsDriveName(const char* pcName);

// The names of one folder, exactly and by their lower-case form (of several that differ only in case, the
// first in byte order, so the choice does not depend on the order the system lists them in).
struct FolderListing
{
    dev_t uiDevice = 0;
    ino_t uiInode = 0;
    timespec kModified = {0, 0};
    std::unordered_set<std::string> kNames;
    std::unordered_map<std::string, std::string> kByLowerName;

    // The name as the folder holds it: kName itself, else the one it names without regard to case.
    bool Find(const std::string& kName, std::string& kFound) const;
};

// Reads the folder kFolder, described by kStat, into kListing; false with errno set when it cannot be
// read. May throw std::bad_alloc.
bool ReadFolderListing(const std::string& kFolder, const struct stat& kStat, FolderListing& kListing);

// Splits a disk path into its folder ("." when it has none) and its last component.
void SplitLastComponent(const std::string& kPath, std::string& kFolder, std::string& kName);
} // namespace korvo::platform::posix

#include "platform/posix/DiskName.h"

#include "platform/AsciiNames.h"
#include "platform/Error.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace korvo::platform::posix
{
namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> SplitComponents(const char* pcName)
{
    std::vector<std::string> kComponents;
    const char* pcStart = pcName;
    for (const char* pc = pcName;; ++pc)
    {
        if (*pc == '\0' || IsSeparator(*pc))
        {
            if (pc > pcStart)
                kComponents.emplace_back(pcStart, pc);
            if (*pc == '\0')
                break;
            pcStart = pc + 1;
        }
    }
    return kComponents;
}

std::string JoinPath(const std::string& kFolder, const std::string& kName)
{
    if (kFolder.empty() || kFolder == ".")
        return kName;
    if (kFolder.back() == '/')
        return kFolder + kName;
    return kFolder + '/' + kName;
}

std::string LowerName(const std::string& kName)
{
    std::string kLower(kName);
    for (char& c : kLower)
        c = LowerAscii(c);
    return kLower;
}

// True when the name needs no lexical work: '/' separators only, no empty, '.' or '..' component.
bool IsPlainName(const char* pcName)
{
    const char* pcComponent = pcName;
    for (const char* pc = pcName;; ++pc)
    {
        if (*pc != '\0' && *pc != '/')
        {
            if (*pc == '\\')
                return false;
            continue;
        }
        const std::size_t uiLength = static_cast<std::size_t>(pc - pcComponent);
        const bool bRoot = pc == pcName && *pc == '/';
        if ((uiLength == 0 && !bRoot) || (uiLength == 1 && pcComponent[0] == '.') ||
            (uiLength == 2 && pcComponent[0] == '.' && pcComponent[1] == '.'))
            return false;
        if (*pc == '\0')
            return true;
        pcComponent = pc + 1;
    }
}

// What the walks learnt about the disk, kept so that looking up many names in the same folders (the loose
// files compared with a pack archive's entries, most of which are not there) reads no folder twice:
// - listings of folders, good while the folder's modification time stays the same. A listing is kept only
//   when that time lies well in the past, since changes within one tick of the file system's clock would
//   leave it as it was;
// - folders found without regard to case, by the name asked for, good while the folder found is still
//   the same folder.
class DiskCache
{
public:
    struct Folder
    {
        std::string kPath;
        dev_t uiDevice;
        ino_t uiInode;
    };

    // Finds kName in the folder kFolder; sets *pkFolderStat to the folder's record. False when the folder
    // cannot be read (ERR_PATH_NOT_FOUND or the system's error in *puiError) or has no such entry.
    bool FindInFolder(const std::string& kFolder, const std::string& kName, std::string& kFound,
                      struct stat* pkFolderStat, std::uint32_t* puiError)
    {
        *puiError = ERR_SUCCESS;
        const std::string kOpen = kFolder.empty() ? std::string(".") : kFolder;
        if (stat(kOpen.c_str(), pkFolderStat) != 0 || !S_ISDIR(pkFolderStat->st_mode))
        {
            *puiError = (errno == EACCES) ? ERR_ACCESS_DENIED : ERR_PATH_NOT_FOUND;
            return false;
        }
        {
            std::lock_guard<std::mutex> kLock(m_kMutex);
            const auto kCached = m_kListings.find(kOpen);
            if (kCached != m_kListings.end() && IsCurrent(kCached->second, *pkFolderStat))
                return kCached->second.Find(kName, kFound);
        }
        FolderListing kListing;
        if (!ReadFolderListing(kOpen, *pkFolderStat, kListing))
        {
            *puiError = ErrorFromErrno(errno);
            return false;
        }
        const bool bFound = kListing.Find(kName, kFound);
        if (IsSettled(*pkFolderStat))
        {
            std::lock_guard<std::mutex> kLock(m_kMutex);
            if (m_kListings.size() >= MAX_ENTRIES)
                m_kListings.clear();
            m_kListings[kOpen] = std::move(kListing);
        }
        return bFound;
    }

    // The folder found earlier for the name kAsked, if it is still there.
    bool FindFolder(const std::string& kAsked, std::string& kPath)
    {
        Folder kFolder;
        {
            std::lock_guard<std::mutex> kLock(m_kMutex);
            const auto kCached = m_kFolders.find(kAsked);
            if (kCached == m_kFolders.end())
                return false;
            kFolder = kCached->second;
        }
        struct stat kStat;
        if (stat(kFolder.kPath.c_str(), &kStat) != 0 || !S_ISDIR(kStat.st_mode) ||
            kStat.st_dev != kFolder.uiDevice || kStat.st_ino != kFolder.uiInode)
            return false;
        kPath = kFolder.kPath;
        return true;
    }

    void RememberFolder(const std::string& kAsked, const std::string& kPath, const struct stat& kStat)
    {
        if (kAsked == kPath)
            return; // found as written: the fast path finds it again
        std::lock_guard<std::mutex> kLock(m_kMutex);
        if (m_kFolders.size() >= MAX_ENTRIES)
            m_kFolders.clear();
        m_kFolders[kAsked] = Folder{kPath, kStat.st_dev, kStat.st_ino};
    }

private:
    static constexpr std::size_t MAX_ENTRIES = 1024;
    static constexpr time_t SETTLED_SECONDS = 2;

    static bool IsCurrent(const FolderListing& kListing, const struct stat& kStat)
    {
        return kListing.uiDevice == kStat.st_dev && kListing.uiInode == kStat.st_ino &&
               kListing.kModified.tv_sec == kStat.st_mtim.tv_sec &&
               kListing.kModified.tv_nsec == kStat.st_mtim.tv_nsec;
    }

    static bool IsSettled(const struct stat& kStat)
    {
        timespec kNow;
        return clock_gettime(CLOCK_REALTIME, &kNow) == 0 &&
               kStat.st_mtim.tv_sec + SETTLED_SECONDS < kNow.tv_sec;
    }

    std::mutex m_kMutex;
    std::unordered_map<std::string, FolderListing> m_kListings;
    std::unordered_map<std::string, Folder> m_kFolders;
};

// Never destroyed: names may be resolved by other exit-time destructors.
DiskCache& GetCache()
{
    alignas(DiskCache) static unsigned char s_aucStorage[sizeof(DiskCache)];
    static DiskCache* s_pkCache = new (s_aucStorage) DiskCache;
    return *s_pkCache;
}

std::string Prefix(const std::vector<std::string>& kComponents, std::size_t uiCount, bool bRooted)
{
    std::string kPath = bRooted ? "/" : "";
    for (std::size_t i = 0; i < uiCount; ++i)
        kPath = JoinPath(kPath, kComponents[i]);
    return kPath;
}
} // namespace

bool FolderListing::Find(const std::string& kName, std::string& kFound) const
{
    if (kNames.count(kName) != 0)
    {
        kFound = kName;
        return true;
    }
    const auto kEntry = kByLowerName.find(LowerName(kName));
    if (kEntry == kByLowerName.end())
        return false;
    kFound = kEntry->second;
    return true;
}

bool ReadFolderListing(const std::string& kFolder, const struct stat& kStat, FolderListing& kListing)
{
    // Closed however the listing ends, also when an allocation fails part-way.
    const std::unique_ptr<DIR, int (*)(DIR*)> spDir(opendir(kFolder.c_str()), closedir);
    if (!spDir)
        return false;
    kListing.uiDevice = kStat.st_dev;
    kListing.uiInode = kStat.st_ino;
    kListing.kModified = kStat.st_mtim;
    while (const dirent* pkEntry = readdir(spDir.get()))
    {
        kListing.kNames.insert(pkEntry->d_name);
        std::string& kChosen = kListing.kByLowerName[LowerName(pkEntry->d_name)];
        if (kChosen.empty() || kChosen.compare(pkEntry->d_name) > 0)
            kChosen = pkEntry->d_name;
    }
    return true;
}

std::string NormaliseName(const char* pcName)
{
    if (!pcName || !*pcName)
        return std::string();
    if (IsPlainName(pcName))
        return pcName;
    const bool bRooted = IsSeparator(pcName[0]);
    std::vector<std::string> kKept;
    for (std::string& kComponent : SplitComponents(pcName))
    {
        if (kComponent == ".")
            continue;
        if (kComponent == "..")
        {
            if (!kKept.empty() && kKept.back() != "..")
                kKept.pop_back();
            else if (!bRooted)
                kKept.push_back(kComponent);
            continue;
        }
        kKept.push_back(std::move(kComponent));
    }
    std::string kPath = bRooted ? "/" : "";
    for (std::size_t i = 0; i < kKept.size(); ++i)
    {
        if (i > 0)
            kPath += '/';
        kPath += kKept[i];
    }
    if (kPath.empty())
        kPath = ".";
    return kPath;
}

void SplitLastComponent(const std::string& kPath, std::string& kFolder, std::string& kName)
{
    const std::size_t uiSlash = kPath.rfind('/');
    if (uiSlash == std::string::npos)
    {
        kFolder = ".";
        kName = kPath;
    }
    else
    {
        kFolder = uiSlash == 0 ? "/" : kPath.substr(0, uiSlash);
        kName = kPath.substr(uiSlash + 1);
    }
}

bool IsDriveName(const char* pcName)
{
    return pcName && pcName[0] != '\0' && pcName[1] == ':';
}

namespace
{
// ResolveName's walk; may throw std::bad_alloc.
std::uint32_t Resolve(const char* pcName, ResolvedName& kResolved)
{
    if (!pcName)
        return ERR_INVALID_PARAMETER;
    if (!*pcName || IsDriveName(pcName))
        return ERR_PATH_NOT_FOUND;
    kResolved.kPath = NormaliseName(pcName);
    if (stat(kResolved.kPath.c_str(), &kResolved.kStat) == 0)
        return ERR_SUCCESS;
    if (errno != ENOENT && errno != ENOTDIR)
        return ErrorFromErrno(errno);

    // Not there as written: from the deepest folder found before, walk on through the folders' listings.
    const std::string kNormal = kResolved.kPath;
    const bool bRooted = kNormal[0] == '/';
    const std::vector<std::string> kComponents = SplitComponents(kNormal.c_str());
    if (kComponents.empty())
        return ERR_PATH_NOT_FOUND;
    DiskCache& kCache = GetCache();
    std::size_t uiStart = kComponents.size() - 1;
    std::string kPath;
    // The walk starts below the deepest folder known: found before, or there as written (most are, and
    // a name that is simply missing then costs no listing of the folders above it).
    for (; uiStart > 0; --uiStart)
    {
        const std::string kPrefix = Prefix(kComponents, uiStart, bRooted);
        if (kCache.FindFolder(kPrefix, kPath))
            break;
        struct stat kPrefixStat;
        if (stat(kPrefix.c_str(), &kPrefixStat) == 0 && S_ISDIR(kPrefixStat.st_mode))
        {
            kPath = kPrefix;
            break;
        }
    }
    if (uiStart == 0)
        kPath = bRooted ? "/" : "";

    for (std::size_t i = uiStart; i < kComponents.size(); ++i)
    {
        const bool bLast = i + 1 == kComponents.size();
        std::string kFound;
        struct stat kFolderStat;
        std::uint32_t uiError = ERR_SUCCESS;
        const bool bFound = kCache.FindInFolder(kPath, kComponents[i], kFound, &kFolderStat, &uiError);
        if (uiError != ERR_SUCCESS)
            return uiError;
        if (i > 0)
            kCache.RememberFolder(Prefix(kComponents, i, bRooted), kPath, kFolderStat);
        if (!bFound)
        {
            if (!bLast)
                return ERR_PATH_NOT_FOUND;
            kResolved.kPath = JoinPath(kPath, kComponents[i]);
            return ERR_FILE_NOT_FOUND;
        }
        kPath = JoinPath(kPath, kFound);
    }
    kResolved.kPath = kPath;
    if (stat(kPath.c_str(), &kResolved.kStat) != 0)
        return errno == ENOTDIR ? ERR_PATH_NOT_FOUND : ERR_FILE_NOT_FOUND;
    return ERR_SUCCESS;
}
} // namespace

std::uint32_t ResolveName(const char* pcName, ResolvedName& kResolved)
{
    try
    {
        return Resolve(pcName, kResolved);
    }
    catch (const std::bad_alloc&)
    {
        return ERR_NOT_ENOUGH_MEMORY;
    }
}
} // namespace korvo::platform::posix

#pragma once

#include "FileTime.h"
#include "platform/FolderListing.h"
#include "platform/TestExport.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace korvo
{
// Whether loose files on disk override a pack archive's entries: an entry gives way to a file (not a
// folder) of its full name that is at least as new as the archive. Each folder's listing is read once, at
// its first entry, and a folder that does not exist settles all its entries at once; the answers are
// those of one search of the disk per name.
class ZIVURI_TEST_API LooseFileCheck
{
public:
    explicit LooseFileCheck(const FILETIME& kArchiveTime) : m_kArchiveTime(kArchiveTime) {}
    ~LooseFileCheck();
    LooseFileCheck(const LooseFileCheck&) = delete;
    LooseFileCheck& operator=(const LooseFileCheck&) = delete;

    // pcFullName: uiLength characters.
    bool IsOverridden(const char* pcFullName, std::size_t uiLength);

    // The same question answered by one search of the disk for the name alone.
    static bool IsOverriddenByName(const char* pcFullName, const FILETIME& kArchiveTime);

private:
    // What the folder's listing says of its names: nothing lies there (bEmpty), or the listing (null when
    // it could not be read: its names are then asked about one by one).
    struct Folder
    {
        platform::FolderListingHandle hListing = nullptr;
        bool bEmpty = false;
    };

    const Folder* FolderOf(const char* pcFullName, std::size_t uiFolderLength);
    static bool IsNewerFile(const platform::FileAttributeData& kData, const FILETIME& kArchiveTime);

    FILETIME m_kArchiveTime;
    std::unordered_map<std::string, Folder> m_Folders;
    // The folder of the name before: entries mostly come folder by folder.
    const std::string* m_pkLastName = nullptr;
    const Folder* m_pkLastFolder = nullptr;
};
} // namespace korvo

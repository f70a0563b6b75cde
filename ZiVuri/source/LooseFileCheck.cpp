/*
 * Decides, for each archive entry, whether a loose file on disk replaces it, using a cache of
 * folder listings keyed by the folder part of each name. IsOverridden splits a normal-form name at
 * its last backslash, gets the folder's cached state from FolderOf, and answers from that listing
 * when it can. With no folder state or listing, or when the listing defers, IsOverriddenByName
 * checks the single path instead. The destructor closes every listing the cache opened.
 */
#include "LooseFileCheck.h"

#include "platform/AsciiNames.h"
#include "platform/Error.h"

#include <cstring>
#include <new>

namespace korvo
{
LooseFileCheck::~LooseFileCheck()
{
    for (const auto& kEntry : m_Folders)
    {
        if (kEntry.second.hListing)
            platform::FolderListingClose(kEntry.second.hListing);
    }
}

bool LooseFileCheck::IsNewerFile(const platform::FileAttributeData& kData, const FILETIME& kArchiveTime)
{
    // A folder with the entry's name never overrides it.
    if ((kData.uiAttributes & platform::ATTRIBUTE_DIRECTORY) != 0)
        return false;
    // Equal times count as overriding: a file written at the archive's own time replaces the
    // entry.
    return FileTimeToUInt64(kArchiveTime) <= FileTimeToUInt64(kData.kLastWriteTime);
}

bool LooseFileCheck::IsOverriddenByName(const char* pcFullName, const FILETIME& kArchiveTime)
{
    platform::FileAttributeData kData{};
    return platform::FileGetAttributeData(pcFullName, kData) && IsNewerFile(kData, kArchiveTime);
}

bool LooseFileCheck::IsOverridden(const char* pcFullName, std::size_t uiLength)
{
    // Only a name in normal form splits into a folder and a name the way the disk reads it.
    const bool bNormal =
        platform::IsPlainRootedNormalForm(pcFullName, uiLength) || platform::IsNormalForm(pcFullName);
    // A name with no backslash, or not in normal form, skips the cache and goes straight to the
    // single-path check.
    const char* pcSlash = bNormal ? std::strrchr(pcFullName, '\\') : nullptr;
    const Folder* pkFolder =
        pcSlash ? FolderOf(pcFullName, static_cast<std::size_t>(pcSlash - pcFullName) + 1) : nullptr;
    // A folder that is not on disk settles its names without touching the disk again.
    if (pkFolder && pkFolder->bEmpty)
        return false;
    if (pkFolder && pkFolder->hListing)
    {
        platform::FileAttributeData kData{};
        switch (platform::FolderListingFind(pkFolder->hListing, pcSlash + 1, kData))
        {
        case platform::ListedName::Absent:
            return false;
        case platform::ListedName::Found:
            return IsNewerFile(kData, m_kArchiveTime);
        case platform::ListedName::AskByName:
            break;
        }
    }
    return IsOverriddenByName(pcFullName, m_kArchiveTime);
}

// The folder's listing, read at its first name; null when it cannot be kept (out of memory).
const LooseFileCheck::Folder* LooseFileCheck::FolderOf(const char* pcFullName, std::size_t uiFolderLength)
{
    // The folder part includes its trailing backslash. A run of names in one folder is answered
    // from the last lookup without hashing.
    if (m_pkLastName && m_pkLastName->size() == uiFolderLength &&
        std::memcmp(m_pkLastName->data(), pcFullName, uiFolderLength) == 0)
        return m_pkLastFolder;
    try
    {
        // emplace leaves an existing entry untouched, so a folder's listing is read only when its
        // entry is first created.
        auto kInserted = m_Folders.emplace(std::string(pcFullName, uiFolderLength), Folder());
        Folder& kFolder = kInserted.first->second;
        if (kInserted.second)
        {
            kFolder.hListing = platform::FolderListingRead(kInserted.first->first.c_str());
            // The error is read right after the failed read. Any failure other than a missing path
            // leaves bEmpty false and the listing null, so names are then checked one by one.
            kFolder.bEmpty = !kFolder.hListing && platform::ErrorGetLast() == platform::ERR_PATH_NOT_FOUND;
        }
        // Pointers into an unordered_map's elements stay valid when later insertions rehash it, so
        // these cached pointers remain usable.
        m_pkLastName = &kInserted.first->first;
        m_pkLastFolder = &kFolder;
        return &kFolder;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace korvo

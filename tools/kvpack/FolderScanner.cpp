/*
 * Walks a folder tree depth-first. ReadFolder lists one folder through the platform find calls,
 * and ScanFolder sorts that list with ComesFirst and recurses into each subfolder. For each file
 * ScanFolder appends a ScannedFile holding both its disk path and its '/'-joined name relative to
 * the root. An unreadable folder or nesting past MAX_DEPTH stops the whole scan, with kReason set.
 */
#include "FolderScanner.h"

#include "platform/Error.h"
#include "platform/Find.h"

#include <algorithm>
#include <cstring>

namespace korvo::kvpack
{
namespace
{
// The root is depth 0, so folders up to 128 levels below it are read and the next level fails.
constexpr unsigned int MAX_DEPTH = 128;
constexpr std::uint32_t ATTRIBUTE_FOLDER = 0x10;

struct FolderEntry
{
    std::string kName;
    bool bFolder;
    std::uint64_t uiSize;
    FILETIME kLastWrite;
};

std::string Lower(const std::string& kText)
{
    std::string kLower = kText;
    for (char& c : kLower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return kLower;
}

bool ComesFirst(const FolderEntry& kLeft, const FolderEntry& kRight)
{
    // Files sort before folders.
    if (kLeft.bFolder != kRight.bFolder)
        return !kLeft.bFolder;
    const std::string kLeftLower = Lower(kLeft.kName);
    const std::string kRightLower = Lower(kRight.kName);
    // Names equal apart from letter case are ordered by byte value so the order is total: "a.txt",
    // "B.txt" and "A.txt" sort as "A.txt", "a.txt", "B.txt".
    return kLeftLower != kRightLower ? kLeftLower < kRightLower : kLeft.kName < kRight.kName;
}

// The folder's entries without "." and ".."; false when it cannot be enumerated.
bool ReadFolder(const std::string& kFolder, std::vector<FolderEntry>& kEntries)
{
    const std::string kPattern = kFolder + "/*";
    platform::FindData kData;
    platform::FindHandle hFind = platform::FindFirstEntry(kPattern.c_str(), kData);
    if (hFind == platform::INVALID_FIND_HANDLE)
        return platform::ErrorGetLast() == platform::ERR_FILE_NOT_FOUND;
    bool bMore = true;
    while (bMore)
    {
        if (std::strcmp(kData.cFileName, ".") != 0 && std::strcmp(kData.cFileName, "..") != 0)
        {
            const std::uint64_t uiSize = (std::uint64_t{kData.nFileSizeHigh} << 32) | kData.nFileSizeLow;
            kEntries.push_back(FolderEntry{kData.cFileName, (kData.dwFileAttributes & ATTRIBUTE_FOLDER) != 0,
                                           uiSize, kData.ftLastWriteTime});
        }
        bMore = platform::FindNextEntry(hFind, kData);
    }
    // FindNextEntry returning false ends the loop; only "no more files" means the listing is
    // complete, and any other error makes the folder unreadable.
    const bool bComplete = platform::ErrorGetLast() == platform::ERR_NO_MORE_FILES;
    platform::FindCloseSearch(hFind);
    return bComplete;
}
} // namespace

bool FolderScanner::Scan(const std::string& kRoot, std::vector<ScannedFile>& kFiles, std::string& kReason)
{
    kFiles.clear();
    return ScanFolder(kRoot, std::string(), 0, kFiles, kReason);
}

bool FolderScanner::ScanFolder(const std::string& kFolder, const std::string& kPrefix, unsigned int uiDepth,
                               std::vector<ScannedFile>& kFiles, std::string& kReason)
{
    if (uiDepth > MAX_DEPTH)
    {
        kReason = "folders nest deeper than " + std::to_string(MAX_DEPTH) + " levels at '" + kFolder + "'";
        return false;
    }
    std::vector<FolderEntry> kEntries;
    if (!ReadFolder(kFolder, kEntries))
    {
        kReason = "folder '" + kFolder + "' cannot be read";
        return false;
    }
    std::sort(kEntries.begin(), kEntries.end(), ComesFirst);
    for (const FolderEntry& kEntry : kEntries)
    {
        // The disk path joins with '/', and subfolders get the prefix plus "/", so a file two
        // levels down is named "sub/deeper/file".
        const std::string kPath = kFolder + "/" + kEntry.kName;
        const std::string kRelative = kPrefix + kEntry.kName;
        if (kEntry.bFolder)
        {
            if (!ScanFolder(kPath, kRelative + "/", uiDepth + 1, kFiles, kReason))
                return false;
            continue;
        }
        kFiles.push_back(ScannedFile{kRelative, kPath, kEntry.uiSize, kEntry.kLastWrite});
    }
    return true;
}
} // namespace korvo::kvpack

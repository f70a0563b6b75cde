#pragma once

#include <ZiVuri/FileTime.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvo::kvpack
{
// One file found below the folder being packed.
struct ScannedFile
{
    // From the scanned folder, with '/' separators: the entry's name.
    std::string kRelativeName;
    std::string kPath;
    std::uint64_t uiSize = 0;
    FILETIME kLastWrite{};
};

// Lists every file below a folder, through the platform layer's directory enumeration. The order is
// fixed (each folder's entries sorted by name, letter case aside, its files before its subfolders), so
// the same folder always packs the same way.
class FolderScanner
{
public:
    // False, with kReason set, when a folder cannot be read or the nesting runs deeper than any real
    // tree (a link that loops).
    bool Scan(const std::string& kRoot, std::vector<ScannedFile>& kFiles, std::string& kReason);

private:
    bool ScanFolder(const std::string& kFolder, const std::string& kPrefix, unsigned int uiDepth,
                    std::vector<ScannedFile>& kFiles, std::string& kReason);
};
} // namespace korvo::kvpack

#pragma once

#include "LibraryMessages.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace korvo::kvpack
{
// The folder that extraction writes below, through the library's file layer. Files are named by the
// components of a checked entry name (see EntryName), so nothing is written outside the folder;
// folders on the way are created as needed and existing files are replaced.
class OutputFolder
{
public:
    OutputFolder(const std::string& kRoot, LibraryMessages& kMessages);

    // Creates the folder itself when it is missing. False, with kReason set, when it cannot be made or is
    // a file.
    bool Prepare(std::string& kReason);
    bool WriteFile(const std::vector<std::string>& kComponents, const unsigned char* pucData,
                   std::uint32_t uiSize, std::string& kReason);
    bool MakeFolder(const std::vector<std::string>& kComponents, std::string& kReason);

    const std::string& GetRoot() const { return m_kRoot; }

private:
    bool EnsureFolder(const std::string& kFolder, std::string& kReason);
    std::string TakeReason(const char* pcDefault);

    std::string m_kRoot;
    LibraryMessages& m_kMessages;
    std::set<std::string> m_kKnownFolders;
};
} // namespace korvo::kvpack

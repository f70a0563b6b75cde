#pragma once

#include <string>
#include <vector>

namespace korvo::kvpack
{
// Names of files and folders on the disk as the tool builds them: '/' separators, which the library's
// file layer accepts on every platform.
class DiskPath
{
public:
    // The name taken from the current folder when it is not rooted already; "" when the current folder
    // cannot be read.
    static std::string MakeAbsolute(const std::string& kName);
    // kFolder followed by the components.
    static std::string Join(const std::string& kFolder, const std::vector<std::string>& kComponents);
    // The name with '/' separators, without '.' components, doubled separators or a trailing separator,
    // each '..' removed with the component before it; for comparing two names of one file.
    static std::string Normalize(const std::string& kName);
};
} // namespace korvo::kvpack

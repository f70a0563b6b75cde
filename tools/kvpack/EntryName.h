#pragma once

#include <string>
#include <vector>

namespace korvo::kvpack
{
// An archive entry's name as a place below the folder it is extracted to. Names that could lead out of
// that folder are refused: absolute names, drive names (and any other ':'), '..' components and names
// that hold a zero byte. So are names Windows would not write as they stand, on every platform alike: a
// component ending in a dot or a blank (Windows drops them, and ".. " is the folder above) and device
// names (CON, NUL, COM1, ... with any extension). Both '/' and '\' separate; empty and '.' components
// are dropped.
class EntryName
{
public:
    // Null when the name is safe, with its components in kComponents and bFolder telling whether it
    // names a folder (it ends in a separator); otherwise why it is refused.
    static const char* Check(const std::string& kName, std::vector<std::string>& kComponents, bool& bFolder);
};
} // namespace korvo::kvpack

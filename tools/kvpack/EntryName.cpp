#include "EntryName.h"

namespace korvo::kvpack
{
namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}
} // namespace

const char* EntryName::Check(const std::string& kName, std::vector<std::string>& kComponents, bool& bFolder)
{
    kComponents.clear();
    bFolder = false;
    if (kName.find('\0') != std::string::npos)
        return "a name with a zero byte is refused";
    if (!kName.empty() && IsSeparator(kName[0]))
        return "an absolute name is refused";
    if (kName.find(':') != std::string::npos)
        return "a drive name (or any name with ':') is refused";

    std::string kComponent;
    for (std::size_t ui = 0; ui <= kName.size(); ++ui)
    {
        if (ui < kName.size() && !IsSeparator(kName[ui]))
        {
            kComponent += kName[ui];
            continue;
        }
        if (kComponent == "..")
            return "a name with a '..' component is refused";
        if (!kComponent.empty() && kComponent != ".")
            kComponents.push_back(kComponent);
        kComponent.clear();
    }
    if (kComponents.empty())
        return "an empty name is refused";
    bFolder = IsSeparator(kName.back());
    return nullptr;
}
} // namespace korvo::kvpack

#include "EntryName.h"

namespace korvo::kvpack
{
namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Windows drops a component's trailing dots and blanks: "... " or ".. " would name another place, even the
// folder above.
bool EndsInDotOrBlank(const std::string& kComponent)
{
    return kComponent.back() == '.' || kComponent.back() == ' ';
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, also with an extension ("nul.txt") or blanks before
// it: on Windows such a name opens the device, wherever the folder.
bool IsDeviceName(const std::string& kComponent)
{
    std::string kBase = kComponent.substr(0, kComponent.find('.'));
    while (!kBase.empty() && kBase.back() == ' ')
        kBase.pop_back();
    for (char& c : kBase)
        c = Upper(c);
    if (kBase == "CON" || kBase == "PRN" || kBase == "AUX" || kBase == "NUL")
        return true;
    return kBase.size() == 4 && (kBase.compare(0, 3, "COM") == 0 || kBase.compare(0, 3, "LPT") == 0) &&
           kBase[3] >= '1' && kBase[3] <= '9';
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
        {
            if (EndsInDotOrBlank(kComponent))
                return "a name with a component ending in a dot or a blank is refused";
            if (IsDeviceName(kComponent))
                return "a Windows device name is refused";
            kComponents.push_back(kComponent);
        }
        kComponent.clear();
    }
    if (kComponents.empty())
        return "an empty name is refused";
    bFolder = IsSeparator(kName.back());
    return nullptr;
}
} // namespace korvo::kvpack

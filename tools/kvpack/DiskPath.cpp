/*
 * Builds and compares disk names as plain strings, with only MakeAbsolute asking the platform
 * anything (the current folder). Normalize works on the text alone: it resolves no links and
 * checks no component, so two names match only when their text reduces to the same components.
 */
#include "DiskPath.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/PathOps.h"

namespace korvo::kvpack
{
namespace
{
constexpr std::size_t MAX_FOLDER_LENGTH = 0x10000;
} // namespace

std::string DiskPath::MakeAbsolute(const std::string& kName)
{
    if (platform::IsRootedPath(kName.c_str()))
        return kName;
    // A folder name longer than the usual limit needs a larger buffer, which the first answer asks for.
    std::vector<char> kFolder(platform::PATH_BUFFER_SIZE);
    // Starts at PATH_BUFFER_SIZE and doubles while the call reports a too-small buffer; any other
    // error, or a buffer already at 0x10000, gives "".
    while (platform::CurrentFolderGet(kFolder.data(), static_cast<std::uint32_t>(kFolder.size())) == 0)
    {
        if (platform::ErrorGetLast() != platform::ERR_INSUFFICIENT_BUFFER ||
            kFolder.size() >= MAX_FOLDER_LENGTH)
            return std::string();
        kFolder.resize(kFolder.size() * 2);
    }
    const std::string kBase(kFolder.data());
    // "" and "." both mean the current folder itself, so the base is returned without a trailing
    // "/.".
    if (kName.empty() || kName == ".")
        return kBase;
    return kBase + "/" + kName;
}

std::string DiskPath::Join(const std::string& kFolder, const std::vector<std::string>& kComponents)
{
    std::string kPath = kFolder;
    for (const std::string& kComponent : kComponents)
    {
        // A separator is added only between parts: Join("a/", {"b", "c"}) gives "a/b/c", and
        // Join("", {"b"}) gives "b".
        if (!kPath.empty() && kPath.back() != '/' && kPath.back() != '\\')
            kPath += '/';
        kPath += kComponent;
    }
    return kPath;
}

std::string DiskPath::Normalize(const std::string& kName)
{
    std::vector<std::string> kComponents;
    std::string kComponent;
    const bool bRooted = !kName.empty() && (kName[0] == '/' || kName[0] == '\\');
    // Runs one past the end so the last component is flushed the same way as one ended by a
    // separator.
    for (std::size_t ui = 0; ui <= kName.size(); ++ui)
    {
        if (ui < kName.size() && kName[ui] != '/' && kName[ui] != '\\')
        {
            kComponent += kName[ui];
            continue;
        }
        // A '..' cancels only a real component: "a/./b//../c/" gives "a/c", but "../../x" stays
        // "../../x" because nothing before the '..' can be removed.
        if (kComponent == ".." && !kComponents.empty() && kComponents.back() != "..")
            kComponents.pop_back();
        else if (!kComponent.empty() && kComponent != ".")
            kComponents.push_back(kComponent);
        kComponent.clear();
    }
    std::string kResult = bRooted ? "/" : "";
    for (std::size_t ui = 0; ui < kComponents.size(); ++ui)
        kResult += (ui == 0 ? "" : "/") + kComponents[ui];
    return kResult;
}
} // namespace korvo::kvpack

// kvpack's check of the entry names it extracts: whatever the archive's name bytes, a name that passes
// leads to a place below the target folder, and its components are plain names that Windows keeps as they
// stand (none ends in a dot or a blank).
#include "DiskPath.h"
#include "EntryName.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    const std::string kName(reinterpret_cast<const char*>(pucData), uiSize);
    std::vector<std::string> kComponents;
    bool bFolder = false;
    if (korvo::kvpack::EntryName::Check(kName, kComponents, bFolder))
        return 0;
    if (kComponents.empty())
        std::abort();
    for (const std::string& kComponent : kComponents)
    {
        if (kComponent.empty() || kComponent == "." || kComponent == ".." ||
            kComponent.find_first_of(std::string("/\\:\0", 4)) != std::string::npos ||
            kComponent.back() == '.' || kComponent.back() == ' ')
            std::abort();
    }
    const std::string kRoot = "/target";
    const std::string kPath =
        korvo::kvpack::DiskPath::Normalize(korvo::kvpack::DiskPath::Join(kRoot, kComponents));
    if (kPath.compare(0, kRoot.size() + 1, kRoot + "/") != 0)
        std::abort();
    return 0;
}

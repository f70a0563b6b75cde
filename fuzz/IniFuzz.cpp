// Input: three lines (section, key, value) followed by the INI text. Every read of the text must stay in
// bounds, and a write that is allowed must read back as written (blanks around the value aside).
#include "platform/IniText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace korvo::platform;

namespace
{
std::string TakeLine(const std::string& kInput, std::size_t& uiAt)
{
    const std::size_t uiEnd = kInput.find('\n', uiAt);
    const std::string kLine =
        kInput.substr(uiAt, uiEnd == std::string::npos ? std::string::npos : uiEnd - uiAt);
    uiAt = uiEnd == std::string::npos ? kInput.size() : uiEnd + 1;
    return kLine.c_str(); // names and values end at a terminator
}

std::string TrimBlanks(const std::string& kText)
{
    const std::size_t uiFirst = kText.find_first_not_of(" \t");
    if (uiFirst == std::string::npos)
        return std::string();
    return kText.substr(uiFirst, kText.find_last_not_of(" \t") - uiFirst + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    const std::string kInput(reinterpret_cast<const char*>(pucData), uiSize);
    std::size_t uiAt = 0;
    const std::string kSection = TakeLine(kInput, uiAt);
    const std::string kKey = TakeLine(kInput, uiAt);
    const std::string kValue = TakeLine(kInput, uiAt);
    const std::string kText = kInput.substr(uiAt);

    std::string kFound;
    IniFindValue(kText, kSection.c_str(), kKey.c_str(), kFound);
    IniListNames(kText, nullptr);
    IniListNames(kText, kSection.c_str());

    if (!IniCanWrite(kSection.c_str(), kKey.c_str(), kValue.c_str()))
        return 0;
    const std::string kChanged = IniChange(kText, kSection.c_str(), kKey.c_str(), kValue.c_str());
    std::string kReadBack;
    if (!IniFindValue(kChanged, kSection.c_str(), kKey.c_str(), kReadBack) || kReadBack != TrimBlanks(kValue))
        std::abort();

    const std::string kRemoved = IniChange(kChanged, kSection.c_str(), kKey.c_str(), nullptr);
    IniFindValue(kRemoved, kSection.c_str(), kKey.c_str(), kFound);
    IniChange(kChanged, kSection.c_str(), nullptr, nullptr);
    return 0;
}

/*
 * Sorts a command's words into plain arguments and options with values, in one pass that stops at
 * the first error. The values are read back later as text or as whole numbers within bounds.
 */
#include "Arguments.h"

#include <algorithm>

namespace korvo::kvpack
{
bool Arguments::Parse(const std::vector<std::string>& kWords, const std::vector<std::string>& kValueOptions,
                      std::string& kError)
{
    bool bOptionsEnded = false;
    for (std::size_t ui = 0; ui < kWords.size(); ++ui)
    {
        const std::string& kWord = kWords[ui];
        // An empty word, a lone "-" and every word after "--" are plain arguments.
        if (bOptionsEnded || kWord.size() < 2 || kWord[0] != '-')
        {
            m_kPlain.push_back(kWord);
            continue;
        }
        if (kWord == "--")
        {
            bOptionsEnded = true;
            continue;
        }
        // Help takes no value and may appear more than once.
        if (kWord == "--help" || kWord == "-h")
        {
            m_bHelp = true;
            continue;
        }
        // In "--to=dir" the name is "--to" and the value is "dir". Without '=', the whole word is
        // the name and the next word is its value, even if that word begins with '-'.
        const std::size_t uiEquals = kWord.find('=');
        const std::string kName = kWord.substr(0, uiEquals);
        if (std::find(kValueOptions.begin(), kValueOptions.end(), kName) == kValueOptions.end())
        {
            kError = "unknown option '" + kName + "'";
            return false;
        }
        // A repeat is refused even when it gives the same value.
        if (m_kOptions.count(kName) != 0)
        {
            kError = "option '" + kName + "' given twice";
            return false;
        }
        if (uiEquals != std::string::npos)
            m_kOptions[kName] = kWord.substr(uiEquals + 1);
        else if (ui + 1 < kWords.size())
            m_kOptions[kName] = kWords[++ui];
        else
        {
            kError = "option '" + kName + "' needs a value";
            return false;
        }
        // Rejects an empty value, whether it came from "--to=" or from an empty following word.
        if (m_kOptions[kName].empty())
        {
            kError = "option '" + kName + "' needs a value";
            return false;
        }
    }
    return true;
}

const std::string& Arguments::GetOption(const std::string& kName, const std::string& kDefault) const
{
    const auto kFound = m_kOptions.find(kName);
    return kFound == m_kOptions.end() ? kDefault : kFound->second;
}

// Accepts decimal digits only, so "0012" reads as 12 while "+5", "-1" and "1e3" are all refused.
bool Arguments::GetNumber(const std::string& kName, unsigned int uiDefault, unsigned int uiMin,
                          unsigned int uiMax, unsigned int& uiValue, std::string& kError) const
{
    const auto kFound = m_kOptions.find(kName);
    if (kFound == m_kOptions.end())
    {
        uiValue = uiDefault;
        return true;
    }
    const std::string& kText = kFound->second;
    unsigned long long uiNumber = 0;
    // At most nine digits keeps the number below 10^9, within unsigned int, before the range
    // check.
    bool bValid = !kText.empty() && kText.size() <= 9;
    for (const char c : kText)
    {
        if (c < '0' || c > '9')
            bValid = false;
        else
            uiNumber = uiNumber * 10 + static_cast<unsigned int>(c - '0');
    }
    if (!bValid || uiNumber < uiMin || uiNumber > uiMax)
    {
        kError = "option '" + kName + "' takes a whole number from " + std::to_string(uiMin) + " to " +
                 std::to_string(uiMax) + ", not '" + kText + "'";
        return false;
    }
    uiValue = static_cast<unsigned int>(uiNumber);
    return true;
}
} // namespace korvo::kvpack

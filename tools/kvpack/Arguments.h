#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvo::kvpack
{
// A command's arguments: the plain ones in order, and the options ("--name VALUE" or "--name=VALUE",
// "--help" or "-h"). "--" ends the options, so that a name beginning with '-' can be given.
class Arguments
{
public:
    // Parses kWords for a command that knows the options in kValueOptions (each takes a value). False,
    // with kError set, for an unknown option, a missing value or an option given twice.
    bool Parse(const std::vector<std::string>& kWords, const std::vector<std::string>& kValueOptions,
               std::string& kError);

    const std::vector<std::string>& GetPlain() const { return m_kPlain; }
    bool WantsHelp() const { return m_bHelp; }
    bool HasOption(const std::string& kName) const { return m_kOptions.count(kName) != 0; }
    // The option's value; kDefault when it was not given.
    const std::string& GetOption(const std::string& kName, const std::string& kDefault) const;
    // The option's value as a whole number from uiMin to uiMax. False, with kError set, for anything else.
    bool GetNumber(const std::string& kName, unsigned int uiDefault, unsigned int uiMin, unsigned int uiMax,
                   unsigned int& uiValue, std::string& kError) const;

private:
    std::vector<std::string> m_kPlain;
    std::map<std::string, std::string> m_kOptions;
    bool m_bHelp = false;
};
} // namespace korvo::kvpack

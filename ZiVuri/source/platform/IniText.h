#pragma once

#include <cstdint>
#include <string>

// The text of an INI file as the private-profile calls read and change it, without any file around it.
namespace korvo::platform
{
// The value of kKey in kSection; false when absent. Outer quotes are kept.
bool IniFindValue(const std::string& kText, const char* pcSection, const char* pcKey, std::string& kValue);
// The key names of the first matching section, or every section name when pcSection is null, each followed
// by a terminator.
std::string IniListNames(const std::string& kText, const char* pcSection);

// Whether the names and value can be written without breaking the line structure (null stands for
// "remove").
bool IniCanWrite(const char* pcSection, const char* pcKey, const char* pcValue);
// The text after setting (or, with a null pcValue, removing) a key, or removing a section (null pcKey).
std::string IniChange(const std::string& kText, const char* pcSection, const char* pcKey,
                      const char* pcValue);
} // namespace korvo::platform

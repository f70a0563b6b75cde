#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// Private-profile (INI) files: "[section]" lines followed by "key=value" lines. Section and key names
// match without regard to letter case; the first matching section and the first matching key win.
namespace korvo::platform
{
// Copies the value of pcKey in pcSection (one pair of outer quotes removed), or pcDefault (trailing blanks
// removed; null reads as "") when the key or the file is absent, into pcBuffer of uiSize characters, cut
// to fit with a terminator. Returns the characters copied without the terminator, uiSize - 1 when the text
// was cut. With a null pcKey the key names of the section, with a null pcSection the section names are
// copied instead, each ending in a terminator and the list in a second one; a cut list returns uiSize - 2.
ZIVURI_TEST_API std::uint32_t ProfileGetString(const char* pcSection, const char* pcKey,
                                               const char* pcDefault, char* pcBuffer, std::uint32_t uiSize,
                                               const char* pcFile);

// Stores pcValue as pcKey's value: an existing line is rewritten as "key=value" with the key's name as the
// file has it, a new key goes to the end of its section, a new section to the end of the file; every other
// line stays as it was. A null pcValue removes the key, a null pcKey the whole section. The file is
// replaced as a whole (written to a temporary file beside it, flushed and renamed over it), so a failure
// leaves the old file intact. A name or value that would break the line structure (a line break, a key
// with '=' or beginning with '[' or ';', a section name with ']') is refused with ERR_INVALID_PARAMETER.
ZIVURI_TEST_API bool ProfileWriteString(const char* pcSection, const char* pcKey, const char* pcValue,
                                        const char* pcFile);
} // namespace korvo::platform

#pragma once

#include <cstdarg>
#include <cstddef>

namespace korvo
{
// printf-style formatting for the logger's hot path. The conversions messages use most (%d %i %u %x %X
// %c %s %f and %%, with the '-' and '0' flags, a width, a precision for %s and %f, and the l, ll and z
// sizes where they fit) are converted here; a format that uses anything else is handed whole to
// vsnprintf. Either way the text is the one vsnprintf writes, cut the same way.
class MessageFormatter
{
public:
    // Writes at most uiSize - 1 characters and a terminator (uiSize > 0). Returns the number of
    // characters written.
    static std::size_t Format(char* pcBuffer, std::size_t uiSize, const char* pcFormat,
                              std::va_list kArguments);
};
} // namespace korvo

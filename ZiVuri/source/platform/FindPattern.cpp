#include "platform/Find.h"

#include "platform/AsciiNames.h"

#include <cstring>

// Pattern matching is the same string operation on every platform.
namespace korvo::platform
{
namespace
{
// Greedy matching with one back-tracking point: the last '*' seen.
bool Match(const char* pcPattern, const char* pcName)
{
    const char* pcStar = nullptr;
    const char* pcStarName = nullptr;
    while (*pcName)
    {
        if (*pcPattern == '*')
        {
            pcStar = pcPattern++;
            pcStarName = pcName;
        }
        else if (*pcPattern == '?' || (*pcPattern && LowerAscii(*pcPattern) == LowerAscii(*pcName)))
        {
            ++pcPattern;
            ++pcName;
        }
        else if (pcStar)
        {
            pcPattern = pcStar + 1;
            pcName = ++pcStarName;
        }
        else
            return false;
    }
    while (*pcPattern == '*')
        ++pcPattern;
    return *pcPattern == '\0';
}
} // namespace

bool MatchesPattern(const char* pcPattern, const char* pcName)
{
    if (!pcPattern || !pcName)
        return false;
    if (std::strcmp(pcPattern, "*.*") == 0)
        return true;
    return Match(pcPattern, pcName);
}
} // namespace korvo::platform

#pragma once

#include "platform/PathOps.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Letter case and the few name rules that the platform layer and the library share. Only the ASCII letters
// have a case here, as in the names the file system compares.
namespace korvo::platform
{
template <class Char> constexpr Char LowerAscii(Char c)
{
    return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a')) : c;
}

// strcmp without regard to the case of ASCII letters (bytes compare unsigned).
inline int CompareNoCase(const char* pcA, const char* pcB)
{
    for (;; ++pcA, ++pcB)
    {
        const auto a = static_cast<unsigned char>(LowerAscii(*pcA));
        const auto b = static_cast<unsigned char>(LowerAscii(*pcB));
        if (a != b || a == 0)
            return a < b ? -1 : (a > b ? 1 : 0);
    }
}

template <class Char> bool EqualsNoCase(const Char* pcA, const Char* pcB)
{
    for (; *pcA != Char(0) && LowerAscii(*pcA) == LowerAscii(*pcB); ++pcA, ++pcB)
    {
    }
    return LowerAscii(*pcA) == LowerAscii(*pcB);
}

// Folders that walks over a tree never enter: the folder itself, its parent, and the version-control and
// modelling tools' bookkeeping folders.
inline bool IsSkippedFolder(const char* pcName)
{
    for (const char* pcSkipped : {".", "..", "CVS", ".mayaSwatches"})
    {
        if (EqualsNoCase(pcName, pcSkipped))
            return true;
    }
    return false;
}

// atoi as a 32-bit int has it, so that both builds read the same number from the same text: leading blanks
// skipped, decimal digits up to the first other character, 0 without any, the int's limits on overflow.
inline int ParseInt32(const char* pcText)
{
    const long long iValue = std::strtoll(pcText, nullptr, 10);
    if (iValue > INT_MAX)
        return INT_MAX;
    if (iValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(iValue);
}

// Copies what fits of pcSrc: at most uiSize - 1 characters, always terminated (nothing when uiSize is 0).
inline void CopyTruncating(char* pcDst, std::size_t uiSize, const char* pcSrc)
{
    if (uiSize == 0)
        return;
    std::size_t ui = 0;
    for (; ui + 1 < uiSize && pcSrc[ui]; ++ui)
        pcDst[ui] = pcSrc[ui];
    pcDst[ui] = '\0';
}

// Copies the whole of pcSrc or nothing, as strcpy_s: a text that does not fit leaves an empty destination
// and gives false. The two may overlap.
template <class Char> bool CopyIfFits(Char* pcDst, std::size_t uiSize, const Char* pcSrc)
{
    if (!pcDst || uiSize == 0)
        return false;
    std::size_t uiLength = 0;
    while (pcSrc[uiLength] != Char(0))
        ++uiLength;
    if (uiLength >= uiSize)
    {
        pcDst[0] = Char(0);
        return false;
    }
    std::memmove(pcDst, pcSrc, (uiLength + 1) * sizeof(Char));
    return true;
}

// True when a name is already in normal form, so that making it nice would give it back unchanged: no
// '/', no capital, no empty, '.' or '..' component after its root, not a bare drive, not a network name,
// shorter than a path buffer. Most names the library looks up are; a false answer only costs the work.
template <class Char> bool IsNormalForm(const Char* pcName)
{
    if (pcName[0] == Char(0) || (pcName[0] == Char('\\') && pcName[1] == Char('\\')))
        return false;
    std::size_t uiStart = pcName[1] == Char(':') ? 2 : 0;
    // Any character before ':' is taken as a drive, a '/' too, and that one still has to be turned.
    if (uiStart == 2 && (pcName[2] == Char(0) || pcName[0] == Char('/') ||
                         (pcName[0] >= Char('A') && pcName[0] <= Char('Z'))))
        return false;
    if (pcName[uiStart] == Char('\\'))
        ++uiStart;
    std::size_t uiComponent = uiStart;
    for (std::size_t i = uiStart;; ++i)
    {
        const Char c = pcName[i];
        if (i >= PATH_BUFFER_SIZE - 1 || c == Char('/') || (c >= Char('A') && c <= Char('Z')))
            return false;
        if (c != Char(0) && c != Char('\\'))
            continue;
        const std::size_t uiLength = i - uiComponent;
        const bool bDots =
            (uiLength == 1 && pcName[uiComponent] == Char('.')) ||
            (uiLength == 2 && pcName[uiComponent] == Char('.') && pcName[uiComponent + 1] == Char('.'));
        // An empty component is a doubled separator, except at the very end (a trailing separator).
        if (bDots || (uiLength == 0 && !(c == Char(0) && i > uiStart)))
            return false;
        if (c == Char(0))
            return true;
        uiComponent = i + 1;
    }
}
} // namespace korvo::platform

#pragma once

#include "platform/PathOps.h"

#include <climits>
#include <cstddef>
#include <cstdint>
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

namespace names_detail
{
constexpr std::uint64_t BYTES_01 = 0x0101010101010101ull;
constexpr std::uint64_t LOW_7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t HIGH_BIT = 0x8080808080808080ull;

// The high bit of every byte of uiWord that is zero, and of no other byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t uiWord)
{
    return ~(((uiWord & LOW_7) + LOW_7) | uiWord | LOW_7);
}

// The high bit of every byte that stops a name in normal form: a capital, a '/', and a '\' followed by a
// '.' or another '\' within the word (bytes in memory order from the lowest). uiBackslashes receives the
// word's backslashes, for the pair that spans two words.
constexpr std::uint64_t UnusualBytes(std::uint64_t uiWord, std::uint64_t& uiBackslashes)
{
    const std::uint64_t uiLow = uiWord & LOW_7;
    const std::uint64_t uiCapitals =
        (uiLow + (0x80 - 'A') * BYTES_01) & ~(uiLow + (0x80 - 'Z' - 1) * BYTES_01) & ~uiWord & HIGH_BIT;
    const std::uint64_t uiSlashes = ZeroBytes(uiWord ^ ('/' * BYTES_01));
    uiBackslashes = ZeroBytes(uiWord ^ ('\\' * BYTES_01));
    const std::uint64_t uiDotsOrBackslashes = ZeroBytes(uiWord ^ ('.' * BYTES_01)) | uiBackslashes;
    return uiCapitals | uiSlashes | (uiBackslashes & (uiDotsOrBackslashes >> 8));
}

inline bool IsLittleEndian()
{
    const std::uint16_t usOne = 1;
    unsigned char ucFirst = 0;
    std::memcpy(&ucFirst, &usOne, 1);
    return ucFirst == 1;
}

inline std::uint64_t LoadWord(const char* pc)
{
    std::uint64_t uiWord = 0;
    std::memcpy(&uiWord, pc, sizeof(uiWord));
    return uiWord;
}
} // namespace names_detail

// The quick way to the common case of IsNormalForm: a rooted name of uiLength characters written the
// usual way ("c:\..." with a lower-case drive letter, or "\..."), eight characters at a step. True only for
// names that IsNormalForm and IsRootedPath both accept; false also for some that they accept (a component
// that begins with '.'), which then take the long way.
inline bool IsPlainRootedNormalForm(const char* pcName, std::size_t uiLength)
{
    using namespace names_detail;
    const std::size_t uiRoot = pcName[0] == '\\' ? 1 : 3;
    if (uiLength <= uiRoot || uiLength >= PATH_BUFFER_SIZE - 1 || !IsLittleEndian())
        return false;
    if (uiRoot == 1 ? pcName[1] == ':'
                    : !(pcName[0] >= 'a' && pcName[0] <= 'z' && pcName[1] == ':' && pcName[2] == '\\'))
        return false;
    std::uint64_t uiUnusual = 0;
    std::uint64_t uiBackslashes = 0;
    std::size_t ui = 0;
    // Whole words, each pair of characters across two words seen through the backslash before.
    for (; ui + 8 <= uiLength; ui += 8)
    {
        const std::uint64_t uiBackslashAtEnd = uiBackslashes >> 56;
        const std::uint64_t uiWord = LoadWord(pcName + ui);
        uiUnusual |= UnusualBytes(uiWord, uiBackslashes);
        uiUnusual |= uiBackslashAtEnd & (ZeroBytes(uiWord ^ ('.' * BYTES_01)) | uiBackslashes) & 0x80u;
    }
    // The rest: the last eight characters when there are so many (every pair in them lies in one word),
    // else the few characters alone.
    if (ui < uiLength)
    {
        std::uint64_t uiWord = 0;
        if (uiLength >= 8)
            uiWord = LoadWord(pcName + uiLength - 8);
        else
            std::memcpy(&uiWord, pcName, uiLength);
        uiUnusual |= UnusualBytes(uiWord, uiBackslashes);
    }
    return uiUnusual == 0;
}
} // namespace korvo::platform

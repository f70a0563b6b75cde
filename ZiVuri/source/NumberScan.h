#pragma once

#include <cctype>
#include <cstdlib>

// The library's own reading of numbers as sscanf reads them: one runtime's scanf writes through a failed
// allocation of its own, and both builds must read the same value from one text.
namespace korvo
{
// One "%f" conversion, as the C library's sscanf reads it: blanks, a sign, then INF or INFINITY, NAN
// (no parenthesised tail), or a decimal or hexadecimal number with at least one digit, letters in either
// case. An exponent letter and its sign are taken even when no digit follows ("1e+" reads 1 and ends after
// the '+'); "0x." reads 0. "0x", "." or "infin" read nothing. Returns the end of what was read, or null
// without a number (fValue unchanged).
const char* ScanFloat(const char* pcText, float& fValue);

// Reads numbers as sscanf does with a format of "%f" or "%g" (floats) and "%i" (ints) conversions, blanks
// that match any run of white space and other characters that must stand as they are; returns how many
// were read, at most iMax.
template <typename T> int ScanNumbers(const char* pcText, const char* pcFormat, T* pOut, int iMax)
{
    int iCount = 0;
    for (const char* pcDirective = pcFormat; *pcDirective; ++pcDirective)
    {
        if (std::isspace(static_cast<unsigned char>(*pcDirective)))
        {
            while (std::isspace(static_cast<unsigned char>(*pcText)))
                ++pcText;
            continue;
        }
        if (*pcDirective != '%')
        {
            if (*pcText != *pcDirective)
                return iCount;
            ++pcText;
            continue;
        }
        ++pcDirective;
        if (iCount == iMax)
            return iCount;
        const char* pcEnd = nullptr;
        if (*pcDirective == 'i')
        {
            char* pcIntegerEnd = nullptr;
            pOut[iCount] = static_cast<T>(std::strtol(pcText, &pcIntegerEnd, 0));
            pcEnd = pcIntegerEnd == pcText ? nullptr : pcIntegerEnd;
            // A "0x" without hexadecimal digits reads 0 and takes the 'x' with it.
            if (pcEnd && (*pcEnd == 'x' || *pcEnd == 'X') && pcEnd[-1] == '0' &&
                (pcEnd - 1 == pcText || !std::isdigit(static_cast<unsigned char>(pcEnd[-2]))))
                ++pcEnd;
        }
        else
        {
            float fValue = 0.0f;
            pcEnd = ScanFloat(pcText, fValue);
            if (pcEnd)
                pOut[iCount] = static_cast<T>(fValue);
        }
        if (!pcEnd)
            return iCount;
        pcText = pcEnd;
        ++iCount;
    }
    return iCount;
}
} // namespace korvo

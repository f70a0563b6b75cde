#pragma once

#include <cctype>
#include <cstdlib>

namespace korvo
{
// atof limited to decimal numbers: blanks, a sign, digits with an optional point and exponent, read as
// far as the text holds such a number, 0 without one. The runtimes differ on "nan", "inf" and hexadecimal
// texts; no settings or table text means them, and both builds must read the same value from one text.
inline double ReadDecimal(const char* pcText)
{
    const char* pc = pcText;
    while (std::isspace(static_cast<unsigned char>(*pc)))
        ++pc;
    const bool bNegative = *pc == '-';
    if (*pc == '-' || *pc == '+')
        ++pc;
    const char* pcMantissa = pc;
    while (std::isdigit(static_cast<unsigned char>(*pc)))
        ++pc;
    // "0x..." is the number 0 followed by other text.
    if (pc == pcMantissa + 1 && *pcMantissa == '0' && (*pc == 'x' || *pc == 'X'))
        return bNegative ? -0.0 : 0.0;
    bool bDigits = pc != pcMantissa;
    if (*pc == '.')
    {
        const char* pcFraction = ++pc;
        while (std::isdigit(static_cast<unsigned char>(*pc)))
            ++pc;
        bDigits = bDigits || pc != pcFraction;
    }
    if (!bDigits)
        return 0.0;
    return std::strtod(pcText, nullptr);
}
} // namespace korvo

#include "NumberScan.h"

#include "platform/AsciiNames.h"

#include <cmath>
#include <limits>

namespace korvo
{
namespace
{
using platform::LowerAscii;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// How many characters of pcWord (lower case) stand at pc, in either case.
int MatchedLetters(const char* pc, const char* pcWord)
{
    int i = 0;
    while (pcWord[i] && LowerAscii(pc[i]) == pcWord[i])
        ++i;
    return i;
}

// Digits (decimal or hexadecimal) with at most one point among them; counts the digits.
const char* SkipMantissa(const char* pc, bool (*pfnIsDigit)(char), int& iDigits)
{
    iDigits = 0;
    while (pfnIsDigit(*pc))
    {
        ++pc;
        ++iDigits;
    }
    if (*pc == '.')
    {
        ++pc;
        while (pfnIsDigit(*pc))
        {
            ++pc;
            ++iDigits;
        }
    }
    return pc;
}

// An exponent after its letter: the letter, a sign and decimal digits, the letter and sign taken even
// without digits after them.
const char* SkipExponent(const char* pc, char cLetter)
{
    if (LowerAscii(*pc) != cLetter)
        return pc;
    ++pc;
    if (*pc == '+' || *pc == '-')
        ++pc;
    while (IsDigit(*pc))
        ++pc;
    return pc;
}

// "INF" or "INFINITY"; a longer beginning of "INFINITY" is not a number.
const char* SkipInfinity(const char* pc)
{
    const int iMatched = MatchedLetters(pc, "infinity");
    if (iMatched == 8)
        return pc + 8;
    return iMatched == 3 ? pc + 3 : nullptr;
}

// "0x" then hexadecimal digits or a point; with no digit at all ("0x.") the number is 0 and has no
// exponent.
const char* SkipHexadecimal(const char* pc)
{
    pc += 2;
    if (!IsHexDigit(*pc) && *pc != '.')
        return nullptr;
    int iDigits = 0;
    pc = SkipMantissa(pc, IsHexDigit, iDigits);
    return iDigits ? SkipExponent(pc, 'p') : pc;
}

const char* SkipDecimal(const char* pc)
{
    int iDigits = 0;
    pc = SkipMantissa(pc, IsDigit, iDigits);
    return iDigits ? SkipExponent(pc, 'e') : nullptr;
}
} // namespace

const char* ScanFloat(const char* pcText, float& fValue)
{
    const char* pcNumber = pcText;
    while (std::isspace(static_cast<unsigned char>(*pcNumber)))
        ++pcNumber;
    const bool bNegative = *pcNumber == '-';
    const char* pc = pcNumber + (*pcNumber == '-' || *pcNumber == '+' ? 1 : 0);
    if (LowerAscii(*pc) == 'i')
    {
        const char* pcEnd = SkipInfinity(pc);
        if (pcEnd)
            fValue =
                bNegative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return pcEnd;
    }
    if (LowerAscii(*pc) == 'n')
    {
        if (MatchedLetters(pc, "nan") != 3)
            return nullptr;
        fValue = std::copysign(std::numeric_limits<float>::quiet_NaN(), bNegative ? -1.0f : 1.0f);
        return pc + 3;
    }
    const char* pcEnd = pc[0] == '0' && LowerAscii(pc[1]) == 'x' ? SkipHexadecimal(pc) : SkipDecimal(pc);
    // The conversion stops where the number proper ends, before an exponent without digits.
    if (pcEnd)
        fValue = std::strtof(pcNumber, nullptr);
    return pcEnd;
}
} // namespace korvo

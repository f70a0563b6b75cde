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

// Digits (decimal or hexadecimal) with at most one point among them; null when there is no digit.
const char* SkipMantissa(const char* pc, bool (*pfnIsDigit)(char))
{
    bool bDigits = false;
    while (pfnIsDigit(*pc))
    {
        ++pc;
        bDigits = true;
    }
    if (*pc == '.')
    {
        ++pc;
        while (pfnIsDigit(*pc))
        {
            ++pc;
            bDigits = true;
        }
    }
    return bDigits ? pc : nullptr;
}

// An exponent after its letter: a sign and decimal digits. Without a letter there is nothing to read; a
// letter without digits begins a number that is not there.
const char* SkipExponent(const char* pc, char cLetter)
{
    if (LowerAscii(*pc) != cLetter)
        return pc;
    ++pc;
    if (*pc == '+' || *pc == '-')
        ++pc;
    if (!IsDigit(*pc))
        return nullptr;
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

// "NAN" or "NAN(" letters, digits and underscores ")".
const char* SkipNotANumber(const char* pc)
{
    if (MatchedLetters(pc, "nan") != 3)
        return nullptr;
    pc += 3;
    if (*pc != '(')
        return pc;
    ++pc;
    while (std::isalnum(static_cast<unsigned char>(*pc)) || *pc == '_')
        ++pc;
    return *pc == ')' ? pc + 1 : nullptr;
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
        const char* pcEnd = SkipNotANumber(pc);
        if (pcEnd)
            fValue = std::copysign(std::numeric_limits<float>::quiet_NaN(), bNegative ? -1.0f : 1.0f);
        return pcEnd;
    }
    const char* pcEnd = nullptr;
    if (pc[0] == '0' && LowerAscii(pc[1]) == 'x')
    {
        pcEnd = SkipMantissa(pc + 2, IsHexDigit);
        if (pcEnd)
            pcEnd = SkipExponent(pcEnd, 'p');
    }
    else
    {
        pcEnd = SkipMantissa(pc, IsDigit);
        if (pcEnd)
            pcEnd = SkipExponent(pcEnd, 'e');
    }
    if (pcEnd)
        fValue = std::strtof(pcNumber, nullptr);
    return pcEnd;
}
} // namespace korvo

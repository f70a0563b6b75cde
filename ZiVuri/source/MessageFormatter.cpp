/*
 * Formats printf-style messages into a fixed buffer. It converts a common subset itself and hands
 * the whole format to vsnprintf when it meets anything outside it. FormatFast copies literal text
 * and "%%". For each directive, ParseDirective decides whether the fast path supports it before an
 * Append routine consumes the argument. Output clips every write so a long result is truncated
 * rather than overflowing. A rejected directive discards the partial fast output, because
 * vsnprintf rewrites the buffer from its start.
 */
#include "MessageFormatter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace korvo
{
namespace
{
// A longer precision is rare enough to leave to vsnprintf, and keeps the number buffer small.
constexpr int MAX_FAST_PRECISION = 40;
// Room for the integer digits of the largest double, the point and the precision.
constexpr std::size_t NUMBER_SIZE = 320 + MAX_FAST_PRECISION;
constexpr int DEFAULT_FLOAT_PRECISION = 6;

// Appends to the buffer and silently drops what does not fit.
class Output
{
public:
    // The last byte is kept for the terminator that Finish writes, so uiSize must be at least 1.
    Output(char* pcBuffer, std::size_t uiSize)
        : m_pcStart(pcBuffer), m_pcNext(pcBuffer), m_pcEnd(pcBuffer + uiSize - 1)
    {
    }

    void Append(const char* pcText, std::size_t uiLength)
    {
        const std::size_t uiRoom = static_cast<std::size_t>(m_pcEnd - m_pcNext);
        // Clipped to the room before m_pcEnd. Once full, further appends add nothing.
        if (uiLength > uiRoom)
            uiLength = uiRoom;
        std::memcpy(m_pcNext, pcText, uiLength);
        m_pcNext += uiLength;
    }

    void Fill(char cCharacter, std::size_t uiCount)
    {
        const std::size_t uiRoom = static_cast<std::size_t>(m_pcEnd - m_pcNext);
        if (uiCount > uiRoom)
            uiCount = uiRoom;
        std::memset(m_pcNext, cCharacter, uiCount);
        m_pcNext += uiCount;
    }

    // FormatFast stops at this point and reports success with the truncated text.
    bool IsFull() const { return m_pcNext == m_pcEnd; }

    std::size_t Finish()
    {
        *m_pcNext = '\0';
        return static_cast<std::size_t>(m_pcNext - m_pcStart);
    }

private:
    char* m_pcStart;
    char* m_pcNext;
    char* m_pcEnd;
};

// The length modifiers that are understood: none, l, ll and z.
enum class Size
{
    Default,
    Long,
    LongLong,
    SizeT
};

struct Directive
{
    bool m_bLeft = false;
    bool m_bZero = false;
    std::size_t m_uiWidth = 0;
    // -1 means no precision was given.
    int m_iPrecision = -1;
    Size m_eSize = Size::Default;
    char m_cConversion = '\0';
};

// Stops once the value passes 100000 before taking another digit, so no more than seven digits are
// read and the int cannot overflow. Such a number returns -1 and sends the format to vsnprintf.
int ReadNumber(const char*& pcFormat)
{
    int iValue = 0;
    while (*pcFormat >= '0' && *pcFormat <= '9')
    {
        if (iValue > 100000)
            return -1;
        iValue = iValue * 10 + (*pcFormat++ - '0');
    }
    return iValue;
}

// Reads what follows a '%'. False for anything this formatter leaves to vsnprintf.
bool ParseDirective(const char*& pcFormat, Directive& kDirective)
{
    // Only '-' and '0' are read as flags. '+', ' ', '#' and '*' end up as the conversion character
    // and reach the default case, which leaves the format to vsnprintf.
    for (;; ++pcFormat)
    {
        if (*pcFormat == '-')
            kDirective.m_bLeft = true;
        else if (*pcFormat == '0')
            kDirective.m_bZero = true;
        else
            break;
    }
    const int iWidth = ReadNumber(pcFormat);
    if (iWidth < 0)
        return false;
    kDirective.m_uiWidth = static_cast<std::size_t>(iWidth);
    if (*pcFormat == '.')
    {
        ++pcFormat;
        // A '.' with no digits gives precision 0, as printf reads it.
        kDirective.m_iPrecision = ReadNumber(pcFormat);
        if (kDirective.m_iPrecision < 0 || kDirective.m_iPrecision > MAX_FAST_PRECISION)
            return false;
    }
    if (*pcFormat == 'l')
    {
        ++pcFormat;
        kDirective.m_eSize = Size::Long;
        if (*pcFormat == 'l')
        {
            ++pcFormat;
            kDirective.m_eSize = Size::LongLong;
        }
    }
    else if (*pcFormat == 'z')
    {
        ++pcFormat;
        kDirective.m_eSize = Size::SizeT;
    }
    // A format ending in a lone '%' yields '\0' here, which reaches the default case. The advanced
    // pointer is never used after a false return.
    kDirective.m_cConversion = *pcFormat++;
    switch (kDirective.m_cConversion)
    {
    case 'd':
    case 'i':
        // A precision changes how integers are padded; a signed size_t has no portable type here.
        return kDirective.m_iPrecision < 0 && kDirective.m_eSize != Size::SizeT;
    case 'u':
    case 'x':
    case 'X':
        return kDirective.m_iPrecision < 0;
    case 'c':
        return kDirective.m_iPrecision < 0 && !kDirective.m_bZero && kDirective.m_eSize == Size::Default;
    case 's':
        // The precision is allowed, since AppendText cuts the text to it.
        return !kDirective.m_bZero && kDirective.m_eSize == Size::Default;
    case 'f':
        // %lf means double in printf, so the l modifier is accepted too.
        return kDirective.m_eSize == Size::Default || kDirective.m_eSize == Size::Long;
    default:
        return false;
    }
}

// Pads the converted text to the directive's width: spaces after it with '-', zeros after its sign
// with '0', spaces before it otherwise.
void AppendPadded(Output& kOutput, const Directive& kDirective, const char* pcText, std::size_t uiLength,
                  bool bNumber)
{
    // Text at least as wide as the field is written as is, never cut to the width.
    if (uiLength >= kDirective.m_uiWidth)
    {
        kOutput.Append(pcText, uiLength);
        return;
    }
    const std::size_t uiPadding = kDirective.m_uiWidth - uiLength;
    if (kDirective.m_bLeft)
    {
        kOutput.Append(pcText, uiLength);
        kOutput.Fill(' ', uiPadding);
    }
    else if (kDirective.m_bZero && bNumber)
    {
        // Zeros go after a leading minus. Example: "%05d" of -42 has text "-42", padding 2, and
        // gives "-0042".
        const std::size_t uiSign = *pcText == '-' ? 1 : 0;
        kOutput.Append(pcText, uiSign);
        kOutput.Fill('0', uiPadding);
        kOutput.Append(pcText + uiSign, uiLength - uiSign);
    }
    else
    {
        kOutput.Fill(' ', uiPadding);
        kOutput.Append(pcText, uiLength);
    }
}

void AppendInteger(Output& kOutput, const Directive& kDirective, std::va_list& kArguments)
{
    unsigned long long uiMagnitude;
    bool bNegative = false;
    if (kDirective.m_cConversion == 'd' || kDirective.m_cConversion == 'i')
    {
        long long iValue;
        if (kDirective.m_eSize == Size::Long)
            iValue = va_arg(kArguments, long);
        else if (kDirective.m_eSize == Size::LongLong)
            iValue = va_arg(kArguments, long long);
        else
            iValue = va_arg(kArguments, int);
        bNegative = iValue < 0;
        // Negated in unsigned arithmetic, so that the smallest value has its magnitude too.
        uiMagnitude = bNegative ? 0ull - static_cast<unsigned long long>(iValue)
                                : static_cast<unsigned long long>(iValue);
    }
    else if (kDirective.m_eSize == Size::Long)
        uiMagnitude = va_arg(kArguments, unsigned long);
    else if (kDirective.m_eSize == Size::LongLong)
        uiMagnitude = va_arg(kArguments, unsigned long long);
    else if (kDirective.m_eSize == Size::SizeT)
        uiMagnitude = va_arg(kArguments, std::size_t);
    else
        uiMagnitude = va_arg(kArguments, unsigned int);

    // 24 bytes hold the 20 decimal digits of the largest unsigned long long plus a sign; hex needs
    // at most 16.
    char acDigits[24];
    char* pcStart = acDigits + sizeof(acDigits);
    // Digits are written backwards from the end of the array, least significant first.
    if (kDirective.m_cConversion == 'x' || kDirective.m_cConversion == 'X')
    {
        const char* pcHex = kDirective.m_cConversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        do
        {
            *--pcStart = pcHex[uiMagnitude & 15u];
            uiMagnitude >>= 4;
        } while (uiMagnitude);
    }
    else
    {
        do
        {
            *--pcStart = static_cast<char>('0' + uiMagnitude % 10u);
            uiMagnitude /= 10u;
        } while (uiMagnitude);
    }
    // The sign is placed before the digits, and any zero padding goes between them in
    // AppendPadded.
    if (bNegative)
        *--pcStart = '-';
    AppendPadded(kOutput, kDirective, pcStart,
                 static_cast<std::size_t>(acDigits + sizeof(acDigits) - pcStart), true);
}

// False for infinities and NaNs, whose spelling differs between runtimes: vsnprintf writes those.
bool AppendFloat(Output& kOutput, const Directive& kDirective, std::va_list& kArguments)
{
    const double dValue = va_arg(kArguments, double);
    if (!std::isfinite(dValue))
        return false;
    // Without a precision, six decimals are used, so 0.1234567 prints as 0.123457.
    const int iPrecision = kDirective.m_iPrecision < 0 ? DEFAULT_FLOAT_PRECISION : kDirective.m_iPrecision;
    char acNumber[NUMBER_SIZE];
    // The largest double has 309 integer digits, which with sign, point and at most 40 decimals
    // fits in 360 bytes.
    const std::to_chars_result kResult =
        std::to_chars(acNumber, acNumber + sizeof(acNumber), dValue, std::chars_format::fixed, iPrecision);
    // A failed conversion returns to vsnprintf, which restarts from its own unread argument list.
    if (kResult.ec != std::errc())
        return false;
    AppendPadded(kOutput, kDirective, acNumber, static_cast<std::size_t>(kResult.ptr - acNumber), true);
    return true;
}

// False for a null text, which runtimes spell differently: vsnprintf writes that.
bool AppendText(Output& kOutput, const Directive& kDirective, std::va_list& kArguments)
{
    const char* pcText = va_arg(kArguments, const char*);
    if (!pcText)
        return false;
    std::size_t uiLength;
    if (kDirective.m_iPrecision < 0)
        uiLength = std::strlen(pcText);
    else
    {
        // memchr reads at most the precision, so the text need not be terminated within it.
        // Example: "%.3s" of "abcdef" gives "abc"; of "ab" it finds the terminator at 2.
        const void* pvEnd = std::memchr(pcText, '\0', static_cast<std::size_t>(kDirective.m_iPrecision));
        uiLength = pvEnd ? static_cast<std::size_t>(static_cast<const char*>(pvEnd) - pcText)
                         : static_cast<std::size_t>(kDirective.m_iPrecision);
    }
    AppendPadded(kOutput, kDirective, pcText, uiLength, false);
    return true;
}

// Converts the whole format, or returns false as soon as it meets something it leaves to vsnprintf.
bool FormatFast(Output& kOutput, const char* pcFormat, std::va_list& kArguments)
{
    // Also stops when the buffer fills, leaving the rest of the format and its arguments unread.
    while (*pcFormat && !kOutput.IsFull())
    {
        const char* pcPercent = std::strchr(pcFormat, '%');
        if (!pcPercent)
        {
            kOutput.Append(pcFormat, std::strlen(pcFormat));
            return true;
        }
        kOutput.Append(pcFormat, static_cast<std::size_t>(pcPercent - pcFormat));
        pcFormat = pcPercent + 1;
        if (*pcFormat == '%')
        {
            kOutput.Append("%", 1);
            ++pcFormat;
            continue;
        }
        Directive kDirective;
        if (!ParseDirective(pcFormat, kDirective))
            return false;
        switch (kDirective.m_cConversion)
        {
        case 'c':
        {
            // A char argument arrives promoted to int in a variadic call.
            const char cCharacter = static_cast<char>(va_arg(kArguments, int));
            AppendPadded(kOutput, kDirective, &cCharacter, 1, false);
            break;
        }
        case 's':
            if (!AppendText(kOutput, kDirective, kArguments))
                return false;
            break;
        case 'f':
            if (!AppendFloat(kOutput, kDirective, kArguments))
                return false;
            break;
        default:
            // Only d, i, u, x and X reach this case after ParseDirective accepts them.
            AppendInteger(kOutput, kDirective, kArguments);
            break;
        }
    }
    return true;
}
} // namespace

std::size_t MessageFormatter::Format(char* pcBuffer, std::size_t uiSize, const char* pcFormat,
                                     std::va_list kArguments)
{
    // The fast pass reads a copy, so that vsnprintf can still start from the first argument.
    std::va_list kFastArguments;
    va_copy(kFastArguments, kArguments);
    Output kOutput(pcBuffer, uiSize);
    const bool bFormatted = FormatFast(kOutput, pcFormat, kFastArguments);
    va_end(kFastArguments);
    if (bFormatted)
        return kOutput.Finish();
    // On an encoding error, the buffer is left empty instead of undefined.
    if (std::vsnprintf(pcBuffer, uiSize, pcFormat, kArguments) < 0)
        pcBuffer[0] = '\0';
    // Returns the length actually in the buffer, not the untruncated length that vsnprintf
    // reports.
    return std::strlen(pcBuffer);
}
} // namespace korvo

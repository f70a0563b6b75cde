/*
 * Converts token texts into booleans and numbers for the text loader's delegates. Each converter
 * first copies the text into a ConverterText buffer, so a missing text, or one longer than
 * MAX_CONVERTER_TEXT, fails without touching the output. Integers are read in base 0 (decimal, 0x
 * hex or leading-0 octal) as 32-bit values and checked against the caller's bounds before the
 * store. On any failure the output keeps its previous value.
 */
#include "AsciiFileLoaderDelegate.h"

#include "DecimalText.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace korvo
{
const unsigned int AsciiFileLoaderDelegate::MAX_CONVERTER_TEXT;

namespace
{
// The converters' own copy of a text; null when the text is missing or longer than the copy holds.
class ConverterText
{
public:
    explicit ConverterText(const char* pcText)
    {
        // The copy is made only when a terminator lies within the buffer's size, that is for a
        // text of at most MAX_CONVERTER_TEXT characters.
        if (!pcText || !std::memchr(pcText, '\0', sizeof(m_acText)))
            return;
        std::memcpy(m_acText, pcText, std::strlen(pcText) + 1);
        m_bValid = true;
    }

    char* Get() { return m_bValid ? m_acText : nullptr; }

private:
    char m_acText[AsciiFileLoaderDelegate::MAX_CONVERTER_TEXT + 1];
    bool m_bValid = false;
};

// strtol in base 0 as a 32-bit long has it: beyond its range the nearest limit.
std::int32_t ToInt32(const char* pcText)
{
    // Clamping keeps the sign, so "5000000000" is read as 5000000000 and becomes INT32_MAX.
    const long long iValue = std::strtoll(pcText, nullptr, 0);
    if (iValue > INT32_MAX)
        return INT32_MAX;
    if (iValue < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(iValue);
}

// strtoul in base 0 as a 32-bit unsigned long has it: a '-' negates in 32 bits, a number beyond 32 bits
// (with or without '-') reads as the largest.
std::uint32_t ToUInt32(const char* pcText)
{
    // errno is cleared first because strtoull reports a value beyond 64 bits only through ERANGE.
    errno = 0;
    const unsigned long long uiValue = std::strtoull(pcText, nullptr, 0);
    if (errno == ERANGE)
        return UINT32_MAX;
    const char* pcFirst = pcText;
    while (std::isspace(static_cast<unsigned char>(*pcFirst)))
        ++pcFirst;
    // strtoull has already negated a '-' number in 64 bits, so it is negated back to get its size.
    // For example, "-5" reads as 2^64 - 5, its magnitude is 5, and the result is 2^32 - 5 =
    // 4294967291; "-1" gives 4294967295.
    const bool bNegative = *pcFirst == '-';
    const unsigned long long uiMagnitude = bNegative ? 0ull - uiValue : uiValue;
    if (uiMagnitude > UINT32_MAX)
        return UINT32_MAX;
    const std::uint32_t uiMagnitude32 = static_cast<std::uint32_t>(uiMagnitude);
    return bNegative ? 0u - uiMagnitude32 : uiMagnitude32;
}

bool StartsWith(const char* pcText, const char* pcPrefix)
{
    return std::strncmp(pcText, pcPrefix, std::strlen(pcPrefix)) == 0;
}

template <typename TOut, typename TValue, typename TBound>
bool StoreWithin(TOut& out, TValue value, TBound min, TBound max)
{
    // Both bounds are converted to the value's 64-bit type, so the comparison is done at that
    // width; the store happens only inside the bounds.
    if (value < static_cast<TValue>(min) || value > static_cast<TValue>(max))
        return false;
    out = static_cast<TOut>(value);
    return true;
}

template <typename TOut, typename TBound>
bool ExtractSigned(TOut& out, const char* pcText, TBound min, TBound max)
{
    ConverterText kText(pcText);
    if (!kText.Get())
        return false;
    // ToInt32 already clamps, so a text beyond 32 bits falls outside any narrower range. For a
    // short, "40000" reads as 40000, which is above 32767, so it fails.
    return StoreWithin(out, static_cast<long long>(ToInt32(kText.Get())), min, max);
}

template <typename TOut, typename TBound>
bool ExtractUnsigned(TOut& out, const char* pcText, TBound min, TBound max)
{
    ConverterText kText(pcText);
    if (!kText.Get())
        return false;
    return StoreWithin(out, static_cast<unsigned long long>(ToUInt32(kText.Get())), min, max);
}
} // namespace

AsciiFileLoaderDelegate::AsciiFileLoaderDelegate() : m_pContext(nullptr) {}

AsciiFileLoaderDelegate::~AsciiFileLoaderDelegate() = default;

bool AsciiFileLoaderDelegate::ExtractBool(bool& bOut, const char* pcText)
{
    ConverterText kText(pcText);
    char* pcCopy = kText.Get();
    if (!pcCopy)
        return false;
    for (char* pc = pcCopy; *pc; ++pc)
        *pc = static_cast<char>(std::tolower(static_cast<unsigned char>(*pc)));
    static const struct
    {
        const char* pcPrefix;
        bool bValue;
    } akWords[] = {{"1", true}, {"0", false}, {"yes", true}, {"no", false}, {"true", true}, {"false", false}};
    // Only a prefix must match, after the copy is lowered in case, and the first match wins. So
    // "Yes!" and "10" read as true, "0x1" reads as false, and an empty text fails.
    for (const auto& kWord : akWords)
    {
        if (StartsWith(pcCopy, kWord.pcPrefix))
        {
            bOut = kWord.bValue;
            return true;
        }
    }
    return false;
}

bool AsciiFileLoaderDelegate::ExtractFloat(float& fOut, const char* pcText, float fMin, float fMax) const
{
    ConverterText kText(pcText);
    char* pcCopy = kText.Get();
    if (!pcCopy)
        return false;
    for (char* pc = pcCopy; *pc; ++pc)
    {
        // Commas become points before ReadDecimal sees the text, so "1,5" reaches it as "1.5".
        if (*pc == ',')
            *pc = '.';
    }
    const double dValue = ReadDecimal(pcCopy);
    // The bounds are checked on the double before it is narrowed to float. The check is written as
    // a negated conjunction, so a NaN result fails as well.
    if (!(dValue >= fMin && dValue <= fMax))
        return false;
    fOut = static_cast<float>(dValue);
    return true;
}

bool AsciiFileLoaderDelegate::ExtractInt32(std::int32_t& iOut, const char* pcText, std::int32_t iMin,
                                           std::int32_t iMax) const
{
    return ExtractSigned(iOut, pcText, iMin, iMax);
}

bool AsciiFileLoaderDelegate::ExtractInt32(long& lOut, const char* pcText, long lMin, long lMax) const
{
    return ExtractSigned(lOut, pcText, lMin, lMax);
}

bool AsciiFileLoaderDelegate::ExtractInt16(short& sOut, const char* pcText, short sMin, short sMax) const
{
    return ExtractSigned(sOut, pcText, sMin, sMax);
}

bool AsciiFileLoaderDelegate::ExtractInt8(signed char& cOut, const char* pcText, signed char cMin,
                                          signed char cMax) const
{
    return ExtractSigned(cOut, pcText, cMin, cMax);
}

bool AsciiFileLoaderDelegate::ExtractUInt32(std::uint32_t& uiOut, const char* pcText, std::uint32_t uiMin,
                                            std::uint32_t uiMax) const
{
    return ExtractUnsigned(uiOut, pcText, uiMin, uiMax);
}

bool AsciiFileLoaderDelegate::ExtractUInt32(unsigned long& ulOut, const char* pcText, unsigned long ulMin,
                                            unsigned long ulMax) const
{
    return ExtractUnsigned(ulOut, pcText, ulMin, ulMax);
}

bool AsciiFileLoaderDelegate::ExtractUInt16(unsigned short& usOut, const char* pcText, unsigned short usMin,
                                            unsigned short usMax) const
{
    return ExtractUnsigned(usOut, pcText, usMin, usMax);
}

// For example, "-1" is -1 here, below any unsigned minimum; under an unsigned reading it would be
// 4294967295, above 255.
bool AsciiFileLoaderDelegate::ExtractUInt8(unsigned char& ucOut, const char* pcText, unsigned char ucMin,
                                           unsigned char ucMax) const
{
    // Read as a signed number and compared as one, which gives the same outcome as an unsigned reading.
    return ExtractSigned(ucOut, pcText, ucMin, ucMax);
}
} // namespace korvo

/*
 * Converts a NUL-terminated UTF-8 string to a wide string, as UTF-32 where wchar_t has 4 bytes and
 * as UTF-16 with surrogate pairs where it has 2. The first invalid sequence or the first unit that
 * does not fit ends the conversion, leaves an empty string in the output and returns 0. On success
 * the result is the number of units written, not counting the terminator; an empty input also
 * gives 0, with no error set.
 */
#include "platform/Error.h"
#include "platform/PathOps.h"

namespace korvo::platform
{
namespace
{
// Decodes one UTF-8 sequence; returns its length, 0 when it is not valid.
std::size_t DecodeUtf8(const unsigned char* pucIn, char32_t& cCode)
{
    const unsigned char ucLead = pucIn[0];
    std::size_t uiLength;
    if (ucLead < 0x80)
    {
        cCode = ucLead;
        return 1;
    }
    if ((ucLead & 0xE0) == 0xC0)
    {
        uiLength = 2;
        cCode = ucLead & 0x1F;
    }
    else if ((ucLead & 0xF0) == 0xE0)
    {
        uiLength = 3;
        cCode = ucLead & 0x0F;
    }
    else if ((ucLead & 0xF8) == 0xF0)
    {
        uiLength = 4;
        cCode = ucLead & 0x07;
    }
    else
        return 0;
    // A NUL fails the continuation test, so a sequence cut short by the terminator is rejected
    // without reading past it.
    for (std::size_t i = 1; i < uiLength; ++i)
    {
        if ((pucIn[i] & 0xC0) != 0x80)
            return 0;
        cCode = (cCode << 6) | (pucIn[i] & 0x3F);
    }
    static constexpr char32_t s_acSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and surrogates: for example C0 80 decodes to 0,
    // below the 0x80 that two bytes require.
    if (cCode < s_acSmallest[uiLength] || cCode > 0x10FFFF || (cCode >= 0xD800 && cCode <= 0xDFFF))
        return 0;
    return uiLength;
}

bool Put(wchar_t* pwcOut, std::uint32_t uiSize, std::uint32_t& uiAt, char32_t cCode)
{
    if (sizeof(wchar_t) == 2 && cCode >= 0x10000)
    {
        // A pair needs two units plus the terminator. For example, U+1F600 minus 0x10000 is
        // 0xF600, which gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (uiAt + 2 >= uiSize)
            return false;
        cCode -= 0x10000;
        pwcOut[uiAt++] = static_cast<wchar_t>(0xD800 + (cCode >> 10));
        pwcOut[uiAt++] = static_cast<wchar_t>(0xDC00 + (cCode & 0x3FF));
        return true;
    }
    // Keeps one unit free for the terminator: with uiSize 4, units go at 0 to 2 and index 3 stays
    // free.
    if (uiAt + 1 >= uiSize)
        return false;
    pwcOut[uiAt++] = static_cast<wchar_t>(cCode);
    return true;
}
} // namespace

std::uint32_t WidenPath(wchar_t* pwcOut, std::uint32_t uiSize, const char* pcIn)
{
    if (!pwcOut || uiSize == 0 || !pcIn)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return 0;
    }
    const auto* pucIn = reinterpret_cast<const unsigned char*>(pcIn);
    std::uint32_t uiAt = 0;
    while (*pucIn)
    {
        char32_t cCode = 0;
        const std::size_t uiLength = DecodeUtf8(pucIn, cCode);
        if (uiLength == 0)
        {
            pwcOut[0] = L'\0';
            ErrorSetLast(ERR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        if (!Put(pwcOut, uiSize, uiAt, cCode))
        {
            pwcOut[0] = L'\0';
            ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
            return 0;
        }
        pucIn += uiLength;
    }
    pwcOut[uiAt] = L'\0';
    return uiAt;
}
} // namespace korvo::platform

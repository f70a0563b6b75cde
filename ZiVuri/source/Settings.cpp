/*
 * Reads and writes typed values in named sections of profile files through the platform profile
 * calls, storing every value as text. Each read goes through FetchRaw, which treats an absent,
 * empty, possibly cut or default-marked value as missing, and then parses the text. Each write
 * formats the value and hands it to Store. Scalars and small vectors are stored as comma-separated
 * numbers under one key, number arrays as one comma-separated line, and string arrays as one key
 * per item named "key[index]". Apart from the string read, which clears its buffer, a read that
 * returns false leaves its output untouched.
 */
#include "Settings.h"

#include "DecimalText.h"
#include "NumberScan.h"

#include "Logger.h"
#include "platform/AsciiNames.h"
#include "platform/Profile.h"

#include <NiColor.h>
#include <NiColorA.h>
#include <NiPoint2.h>
#include <NiPoint3.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvo
{
// Passed as the default to every profile read, so a missing key comes back as this marker and can
// be told apart from a key that is present.
const char* const Settings::ms_DefaultString = "__default";
// Written for bools and matched without regard to case on reading, so "TRUE" and "False" also
// parse; "1" and "0" are accepted as well.
const char* const Settings::ms_BooleanString_true = "true";
const char* const Settings::ms_BooleanString_false = "false";

namespace
{
// Text sizes in characters, terminator included. A value that fills its buffer is treated as
// missing by FetchRaw, so NUMBER_BUFFER allows at most 126 characters of value.
constexpr unsigned int NUMBER_BUFFER = 128;
constexpr unsigned int BOOL_BUFFER = 32;
constexpr unsigned int LIST_BUFFER = 512;
// The longest line WriteList builds; acLine holds one more character for the terminator.
constexpr unsigned int LIST_LINE = 255;
// Room for one formatted list item.
constexpr unsigned int LIST_PIECE = 64;
// Room for "key[index]" together with its terminator.
constexpr unsigned int KEY_NAME_SIZE = 256;

// A null name would make the profile calls list or remove whole sections instead of touching one value.
bool NamesValue(const char* pcFile, const char* pcSection, const char* pcKey)
{
    return pcFile && pcSection && pcKey;
}

// The value into a buffer of uiSize characters. A value that fills the buffer may have been cut, so it
// counts as absent, as do an empty value and the default marker.
bool FetchRaw(const char* pcFile, const char* pcSection, const char* pcKey, char* pcBuffer,
              unsigned int uiSize)
{
    // Cleared first so that the buffer holds a terminated string even when the names are missing
    // and no read happens.
    pcBuffer[0] = '\0';
    if (!NamesValue(pcFile, pcSection, pcKey))
        return false;
    const std::uint32_t uiRead =
        platform::ProfileGetString(pcSection, pcKey, Settings::ms_DefaultString, pcBuffer, uiSize, pcFile);
    // With a 128-character buffer, a read that returns 127 characters has filled it and cannot be
    // told apart from a cut value, so it is rejected.
    if (uiRead == 0 || uiRead == uiSize - 1)
        return false;
    return std::strcmp(pcBuffer, Settings::ms_DefaultString) != 0;
}

bool Store(const char* pcFile, const char* pcSection, const char* pcKey, const char* pcValue)
{
    if (!NamesValue(pcFile, pcSection, pcKey))
        return false;
    // A null value is stored as an empty string, which FetchRaw later reads back as missing.
    return platform::ProfileWriteString(pcSection, pcKey, pcValue ? pcValue : "", pcFile);
}

template <typename... T>
bool WriteFormatted(const char* pcFile, const char* pcSection, const char* pcKey, const char* pcFormat,
                    T... values)
{
    // Holds the formatted text; the formats used here print at most four numbers.
    char acBuffer[NUMBER_BUFFER];
    std::snprintf(acBuffer, sizeof(acBuffer), pcFormat, values...);
    return Store(pcFile, pcSection, pcKey, acBuffer);
}

// Reads as many floats as pcFormat converts; all of them must be there, else the output stays as it was.
template <int COUNT>
bool ReadFloats(const char* pcFile, const char* pcSection, const char* pcKey, const char* pcFormat,
                float* const (&apfOut)[COUNT])
{
    char acBuffer[NUMBER_BUFFER];
    if (!FetchRaw(pcFile, pcSection, pcKey, acBuffer, sizeof(acBuffer)))
        return false;
    // Sized for the largest COUNT used, which is four for NiColorA.
    float afRead[4] = {};
    // Scans into a scratch array first, so a partial match changes none of the outputs.
    if (ScanNumbers(acBuffer, pcFormat, afRead, COUNT) != COUNT)
        return false;
    for (int i = 0; i < COUNT; ++i)
        *apfOut[i] = afRead[i];
    return true;
}

bool IsListCharacter(char c, bool bFloat)
{
    // The characters a number may contain, plus whitespace. The scan steps over these to reach the
    // comma after an item, and '.' counts only for float lists.
    return std::isdigit(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c)) ||
           c == '-' || (bFloat && c == '.');
}

template <typename T, typename Convert>
bool ScanList(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount, T* pValues,
              bool bFloat, Convert convert)
{
    char acBuffer[LIST_BUFFER];
    if (!FetchRaw(pcFile, pcSection, pcKey, acBuffer, sizeof(acBuffer)))
        return false;
    // With a count of zero, the call only reports whether the key holds a value.
    if (uiCount == 0)
        return true;
    const char* pcCursor = acBuffer;
    for (unsigned int ui = 0;; ++ui)
    {
        // Converts from the start of the current item; the cursor is moved past it afterwards.
        pValues[ui] = convert(pcCursor);
        // Stops after uiCount items, so extra items in the text are ignored and the array is never
        // written past its end.
        if (ui == uiCount - 1)
            return true;
        while (IsListCharacter(*pcCursor, bFloat))
            ++pcCursor;
        // Fewer items than uiCount still succeed, and the rest of the array keeps its old values.
        // Example: "1, 2" read with a count of 3 sets items 0 and 1 and leaves item 2.
        if (*pcCursor == '\n' || *pcCursor == '\0')
            return true;
        // Any other character ends the scan after it is logged; the items read so far stay set and
        // the call still reports success.
        if (*pcCursor != ',')
        {
            Logger::LogError(0, 0, "Settings: Syntax error in string: expected ',', found '%c'\n", *pcCursor);
            return true;
        }
        ++pcCursor;
    }
}

// Joins the items with ", " into one line of at most 255 characters; an item that does not fit ends the
// line, so only whole items are written.
template <typename T, typename Format>
bool WriteList(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
               const T* pValues, Format format)
{
    // Starts empty, so zero items, or a first item that fails to format, store an empty value.
    char acLine[LIST_LINE + 1] = "";
    std::size_t uiLength = 0;
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        char acPiece[LIST_PIECE];
        // A negative result means the item could not be formatted, and the line ends with the
        // items before it.
        const int iPiece = format(acPiece, sizeof(acPiece), pValues[ui]);
        if (iPiece < 0)
            break;
        const char* pcSeparator = ui == 0 ? "" : ", ";
        // Example: after "1, 2" (length 4), the item "3" needs 3 characters, giving "1, 2, 3" of
        // length 7.
        const std::size_t uiNeeded = std::strlen(pcSeparator) + std::strlen(acPiece);
        if (uiLength + uiNeeded > LIST_LINE)
            break;
        std::snprintf(acLine + uiLength, sizeof(acLine) - uiLength, "%s%s", pcSeparator, acPiece);
        uiLength += uiNeeded;
    }
    return Store(pcFile, pcSection, pcKey, acLine);
}

// "key[index]"; false when the name does not fit, so that no item is read or written under a cut name.
bool ItemKey(char (&acKey)[KEY_NAME_SIZE], const char* pcKey, unsigned int uiIndex)
{
    // snprintf returns the length the full name would have had, so a result of 256 or more means
    // the name was cut. Example: key "Name" and index 3 give "Name[3]".
    const int iLength = std::snprintf(acKey, sizeof(acKey), "%s[%i]", pcKey, static_cast<int>(uiIndex));
    return iLength >= 0 && static_cast<unsigned int>(iLength) < sizeof(acKey);
}
} // namespace

Settings::Settings() = default;

Settings::~Settings() = default;

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiSize,
                         char* pcValue)
{
    // A null or zero-sized buffer cannot hold even the terminator, so nothing is read.
    if (!pcValue || uiSize == 0)
        return false;
    if (FetchRaw(pcFile, pcSection, pcKey, pcValue, uiSize))
        return true;
    // FetchRaw may have left cut text or the default marker in the buffer; clearing it makes a
    // failed read yield an empty string.
    pcValue[0] = '\0';
    return false;
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, const char* pcValue)
{
    return Store(pcFile, pcSection, pcKey, pcValue);
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, float& fValue)
{
    char acBuffer[NUMBER_BUFFER];
    if (!FetchRaw(pcFile, pcSection, pcKey, acBuffer, sizeof(acBuffer)))
        return false;
    fValue = static_cast<float>(ReadDecimal(acBuffer));
    return true;
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, float fValue)
{
    // "%g" keeps six significant digits, so 3.14159265 is stored as "3.14159".
    return WriteFormatted(pcFile, pcSection, pcKey, "%g", static_cast<double>(fValue));
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, int& iValue)
{
    char acBuffer[NUMBER_BUFFER];
    if (!FetchRaw(pcFile, pcSection, pcKey, acBuffer, sizeof(acBuffer)))
        return false;
    // The whole text goes to the parser, and any text that is present counts as a successful read.
    iValue = platform::ParseInt32(acBuffer);
    return true;
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, int iValue)
{
    return WriteFormatted(pcFile, pcSection, pcKey, "%i", iValue);
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, tagPOINT& kValue)
{
    char acBuffer[NUMBER_BUFFER];
    if (!FetchRaw(pcFile, pcSection, pcKey, acBuffer, sizeof(acBuffer)))
        return false;
    int aiRead[2] = {};
    // Both numbers must be converted, else kValue keeps its old value.
    if (ScanNumbers(acBuffer, "%i, %i", aiRead, 2) != 2)
        return false;
    kValue.x = aiRead[0];
    kValue.y = aiRead[1];
    return true;
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                          const tagPOINT& kValue)
{
    return WriteFormatted(pcFile, pcSection, pcKey, "%i, %i", static_cast<int>(kValue.x),
                          static_cast<int>(kValue.y));
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, bool& bValue)
{
    char acBuffer[BOOL_BUFFER];
    if (!FetchRaw(pcFile, pcSection, pcKey, acBuffer, sizeof(acBuffer)))
        return false;
    if (platform::EqualsNoCase(acBuffer, ms_BooleanString_true) || std::strcmp(acBuffer, "1") == 0)
    {
        bValue = true;
        return true;
    }
    if (platform::EqualsNoCase(acBuffer, ms_BooleanString_false) || std::strcmp(acBuffer, "0") == 0)
    {
        bValue = false;
        return true;
    }
    // Any other text, such as "yes", returns false and leaves bValue unchanged.
    return false;
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, bool bValue)
{
    return Store(pcFile, pcSection, pcKey, bValue ? ms_BooleanString_true : ms_BooleanString_false);
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiPoint2& kValue)
{
    // Each pointer names the member that the matching number goes into, in the order of the
    // format.
    return ReadFloats<2>(pcFile, pcSection, pcKey, "%g, %g", {&kValue.x, &kValue.y});
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                          const NiPoint2& kValue)
{
    return WriteFormatted(pcFile, pcSection, pcKey, "%g, %g", static_cast<double>(kValue.x),
                          static_cast<double>(kValue.y));
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiPoint3& kValue)
{
    return ReadFloats<3>(pcFile, pcSection, pcKey, "%g, %g, %g", {&kValue.x, &kValue.y, &kValue.z});
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                          const NiPoint3& kValue)
{
    return WriteFormatted(pcFile, pcSection, pcKey, "%g, %g, %g", static_cast<double>(kValue.x),
                          static_cast<double>(kValue.y), static_cast<double>(kValue.z));
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiColor& kValue)
{
    return ReadFloats<3>(pcFile, pcSection, pcKey, "%g, %g, %g", {&kValue.r, &kValue.g, &kValue.b});
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, const NiColor& kValue)
{
    return WriteFormatted(pcFile, pcSection, pcKey, "%g, %g, %g", static_cast<double>(kValue.r),
                          static_cast<double>(kValue.g), static_cast<double>(kValue.b));
}

bool Settings::ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiColorA& kValue)
{
    return ReadFloats<4>(pcFile, pcSection, pcKey, "%g, %g, %g, %g",
                         {&kValue.r, &kValue.g, &kValue.b, &kValue.a});
}

bool Settings::WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                          const NiColorA& kValue)
{
    return WriteFormatted(pcFile, pcSection, pcKey, "%g, %g, %g, %g", static_cast<double>(kValue.r),
                          static_cast<double>(kValue.g), static_cast<double>(kValue.b),
                          static_cast<double>(kValue.a));
}

bool Settings::ReadValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                          int* piValues)
{
    // A null array is refused only when items would be written; with a count of zero the call
    // serves as a presence test.
    if (uiCount && !piValues)
        return false;
    return ScanList(pcFile, pcSection, pcKey, uiCount, piValues, false, platform::ParseInt32);
}

bool Settings::WriteValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                           const int* piValues)
{
    // With a count of zero, the key is written as an empty value.
    if (uiCount && !piValues)
        return false;
    return WriteList(pcFile, pcSection, pcKey, uiCount, piValues,
                     [](char* pcPiece, std::size_t uiSize, int iValue)
                     { return std::snprintf(pcPiece, uiSize, "%i", iValue); });
}

bool Settings::ReadValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                          float* pfValues)
{
    if (uiCount && !pfValues)
        return false;
    return ScanList(pcFile, pcSection, pcKey, uiCount, pfValues, true,
                    [](const char* pcText) { return static_cast<float>(ReadDecimal(pcText)); });
}

bool Settings::WriteValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                           const float* pfValues)
{
    if (uiCount && !pfValues)
        return false;
    return WriteList(pcFile, pcSection, pcKey, uiCount, pfValues,
                     [](char* pcPiece, std::size_t uiSize, float fValue)
                     { return std::snprintf(pcPiece, uiSize, "%g", static_cast<double>(fValue)); });
}

bool Settings::ReadValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                          TString<char>* pkValues)
{
    // Without an array or a key nothing is read, and the call still returns true.
    if (!pkValues || !pcKey)
        return true;
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        char acKey[KEY_NAME_SIZE];
        char acBuffer[LIST_BUFFER];
        // An item whose key is missing, empty or too long keeps its old string; the other items
        // are still read.
        if (ItemKey(acKey, pcKey, ui) && FetchRaw(pcFile, pcSection, acKey, acBuffer, sizeof(acBuffer)))
            pkValues[ui] = acBuffer;
    }
    return true;
}

bool Settings::WriteValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                           const TString<char>* pkValues)
{
    if (!pkValues || !pcKey)
        return true;
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        char acKey[KEY_NAME_SIZE];
        // Each item gets its own key, "key[0]" through "key[uiCount-1]". An item whose key name
        // does not fit is skipped, and the call returns true whether or not each store succeeded.
        if (ItemKey(acKey, pcKey, ui))
            Store(pcFile, pcSection, acKey, pkValues[ui].GetString());
    }
    return true;
}
} // namespace korvo

/*
 * Reads and edits INI text without rewriting it: Parse splits the text into lines that record
 * offsets into the original string, and each edit splices substrings at those offsets, so lines it
 * does not touch keep their exact bytes and line breaks. Section and key names are trimmed of
 * spaces and tabs and compared without regard to letter case, and the first match wins.
 * IniCanWrite rejects arguments that IniChange would write as a line that parses differently.
 */
#include "platform/IniText.h"

#include "platform/AsciiNames.h"

#include <cstring>
#include <vector>

namespace korvo::platform
{
namespace
{
// One line of the text; kName and kValue are already trimmed and are set only for the kinds that
// have them.
struct IniLine
{
    enum eKind
    {
        OTHER,
        SECTION,
        KEY,
    };
    std::size_t uiStart; // content [uiStart, uiEnd), line terminator [uiEnd, uiNext)
    std::size_t uiEnd = 0;
    // Equals uiEnd only for a last line with no break, which InsertAfter uses to add one.
    std::size_t uiNext;
    eKind eType;
    std::string kName;
    std::string kValue;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text between two offsets without leading or trailing spaces and tabs: "  a b \t" gives "a
// b".
std::string Trim(const std::string& kText, std::size_t uiFrom, std::size_t uiTo)
{
    while (uiFrom < uiTo && IsBlank(kText[uiFrom]))
        ++uiFrom;
    while (uiTo > uiFrom && IsBlank(kText[uiTo - 1]))
        --uiTo;
    return kText.substr(uiFrom, uiTo - uiFrom);
}

std::string Trim(const char* pcText)
{
    const std::string kText(pcText);
    return Trim(kText, 0, kText.size());
}

// Blank lines and lines starting with ';' are OTHER; '[' with a ']' on the same line is a SECTION
// named by the trimmed text between them, with anything after ']' ignored; otherwise a line with
// '=' is a KEY, but only once a section has begun.
void Classify(const std::string& kText, IniLine& kLine, bool bInSection)
{
    std::size_t uiFirst = kLine.uiStart;
    while (uiFirst < kLine.uiEnd && IsBlank(kText[uiFirst]))
        ++uiFirst;
    kLine.eType = IniLine::OTHER;
    if (uiFirst == kLine.uiEnd || kText[uiFirst] == ';')
        return;
    if (kText[uiFirst] == '[')
    {
        const std::size_t uiClose = kText.find(']', uiFirst);
        // find may return a ']' on a later line, so it counts only when it lies before uiEnd;
        // "[open" alone falls through to the key test.
        if (uiClose < kLine.uiEnd)
        {
            kLine.eType = IniLine::SECTION;
            kLine.kName = Trim(kText, uiFirst + 1, uiClose);
            return;
        }
    }
    // A key line above the first header stays OTHER, so no lookup or listing ever sees it.
    const std::size_t uiEquals = kText.find('=', uiFirst);
    if (bInSection && uiEquals < kLine.uiEnd)
    {
        kLine.eType = IniLine::KEY;
        kLine.kName = Trim(kText, uiFirst, uiEquals);
        kLine.kValue = Trim(kText, uiEquals + 1, kLine.uiEnd);
    }
}

std::vector<IniLine> Parse(const std::string& kText)
{
    std::vector<IniLine> kLines;
    // A UTF-8 byte order mark is not part of the first line's text.
    std::size_t uiAt = kText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    bool bInSection = false;
    while (uiAt < kText.size())
    {
        IniLine kLine;
        kLine.uiStart = uiAt;
        kLine.uiEnd = kText.find_first_of("\r\n", uiAt);
        if (kLine.uiEnd == std::string::npos)
            kLine.uiEnd = kText.size();
        kLine.uiNext = kLine.uiEnd;
        // CR LF, a lone CR and a lone LF each end one line: in "a\r\nb" the first line is [0, 1)
        // and the next starts at 3.
        if (kLine.uiNext < kText.size() && kText[kLine.uiNext] == '\r')
            ++kLine.uiNext;
        if (kLine.uiNext < kText.size() && kText[kLine.uiNext] == '\n')
            ++kLine.uiNext;
        Classify(kText, kLine, bInSection);
        // Once any header has been seen, every later line may be a key.
        bInSection = bInSection || kLine.eType == IniLine::SECTION;
        uiAt = kLine.uiNext;
        kLines.push_back(std::move(kLine));
    }
    return kLines;
}

// The first section of that name: index of its header and one past its last line; false when absent.
bool FindSection(const std::vector<IniLine>& kLines, const std::string& kSection, std::size_t& uiHeader,
                 std::size_t& uiEnd)
{
    for (uiHeader = 0; uiHeader < kLines.size(); ++uiHeader)
    {
        if (kLines[uiHeader].eType == IniLine::SECTION &&
            EqualsNoCase(kLines[uiHeader].kName.c_str(), kSection.c_str()))
        {
            // The section runs up to the next header line of any name or to the end of the text.
            for (uiEnd = uiHeader + 1; uiEnd < kLines.size() && kLines[uiEnd].eType != IniLine::SECTION;
                 ++uiEnd)
            {
            }
            return true;
        }
    }
    return false;
}

// The first key of that name between uiFrom and uiTo; false when there is none.
bool FindKey(const std::vector<IniLine>& kLines, std::size_t uiFrom, std::size_t uiTo,
             const std::string& kKey, std::size_t& uiKey)
{
    for (uiKey = uiFrom; uiKey < uiTo; ++uiKey)
    {
        if (kLines[uiKey].eType == IniLine::KEY && EqualsNoCase(kLines[uiKey].kName.c_str(), kKey.c_str()))
            return true;
    }
    return false;
}

// The line break the file already uses; CR LF for a file that has none.
std::string LineBreak(const std::string& kText)
{
    // Judged by the first break only: "a\rb\r\n" gives "\r".
    const std::size_t uiBreak = kText.find_first_of("\r\n");
    if (uiBreak == std::string::npos)
        return "\r\n";
    if (kText[uiBreak] == '\n')
        return "\n";
    return uiBreak + 1 < kText.size() && kText[uiBreak + 1] == '\n' ? "\r\n" : "\r";
}

// kText with kInsert placed after line uiAfter, whose missing break is added.
std::string InsertAfter(const std::string& kText, const std::vector<IniLine>& kLines, std::size_t uiAfter,
                        const std::string& kInsert)
{
    const IniLine& kLine = kLines[uiAfter];
    // Up to uiNext, so the chosen line keeps its own break.
    std::string kResult = kText.substr(0, kLine.uiNext);
    if (kLine.uiNext == kLine.uiEnd)
        kResult += LineBreak(kText);
    return kResult + kInsert + kText.substr(kLine.uiNext);
}

std::string AddKey(const std::string& kText, const std::vector<IniLine>& kLines, std::size_t uiHeader,
                   std::size_t uiEnd, const std::string& kEntry)
{
    // After the section's last line with content, so blank lines and comments before the next section stay
    // with it.
    std::size_t uiAfter = uiHeader;
    // Keys and non-comment content lines move the insertion point, but blank lines and ';'
    // comments do not: after a header, "a=1", a blank line and ";c", the new entry goes right
    // after "a=1".
    for (std::size_t i = uiHeader + 1; i < uiEnd; ++i)
    {
        if (kLines[i].eType == IniLine::KEY)
            uiAfter = i;
        else if (kLines[i].eType == IniLine::OTHER &&
                 !Trim(kText, kLines[i].uiStart, kLines[i].uiEnd).empty() &&
                 Trim(kText, kLines[i].uiStart, kLines[i].uiEnd)[0] != ';')
            uiAfter = i;
    }
    return InsertAfter(kText, kLines, uiAfter, kEntry);
}

bool HasLineBreak(const char* pcText)
{
    return pcText && std::strpbrk(pcText, "\r\n") != nullptr;
}
} // namespace

// The value is the trimmed text after the first '=': "k = v = w" gives key "k" and value "v = w".
bool IniFindValue(const std::string& kText, const char* pcSection, const char* pcKey, std::string& kValue)
{
    const std::vector<IniLine> kLines = Parse(kText);
    std::size_t uiHeader = 0;
    std::size_t uiEnd = 0;
    std::size_t uiKey = 0;
    if (!FindSection(kLines, Trim(pcSection), uiHeader, uiEnd) ||
        !FindKey(kLines, uiHeader + 1, uiEnd, Trim(pcKey), uiKey))
        return false;
    kValue = kLines[uiKey].kValue;
    return true;
}

// Each name is followed by '\0', so keys a and b give "a\0b\0"; a null section lists every header,
// duplicates included, and a missing section gives an empty string.
std::string IniListNames(const std::string& kText, const char* pcSection)
{
    const std::vector<IniLine> kLines = Parse(kText);
    std::string kNames;
    std::size_t uiFrom = 0;
    std::size_t uiTo = kLines.size();
    if (pcSection && !FindSection(kLines, Trim(pcSection), uiFrom, uiTo))
        return kNames;
    for (std::size_t i = uiFrom; i < uiTo; ++i)
    {
        if (kLines[i].eType == (pcSection ? IniLine::KEY : IniLine::SECTION))
        {
            kNames += kLines[i].kName;
            kNames += '\0';
        }
    }
    return kNames;
}

bool IniCanWrite(const char* pcSection, const char* pcKey, const char* pcValue)
{
    if (!pcSection || HasLineBreak(pcSection) || std::strchr(pcSection, ']') || HasLineBreak(pcKey) ||
        HasLineBreak(pcValue))
        return false;
    if (!pcKey)
        return true;
    const std::string kKey = Trim(pcKey);
    // A key starting with '[' would parse as a header, one starting with ';' as a comment, and an
    // '=' would split the name.
    return kKey.find('=') == std::string::npos && (kKey.empty() || (kKey[0] != '[' && kKey[0] != ';'));
}

// A null key removes the section's header and every line up to the next header; a null value
// removes the key's line with its break; otherwise the value is replaced, or a key is added to the
// section, or a new section is added at the end. Only the first section and key of a name are
// changed.
std::string IniChange(const std::string& kText, const char* pcSection, const char* pcKey, const char* pcValue)
{
    const std::vector<IniLine> kLines = Parse(kText);
    std::size_t uiHeader = 0;
    std::size_t uiEnd = 0;
    const bool bSection = FindSection(kLines, Trim(pcSection), uiHeader, uiEnd);
    if (!pcKey)
    {
        if (!bSection)
            return kText;
        const std::size_t uiStop = uiEnd < kLines.size() ? kLines[uiEnd].uiStart : kText.size();
        return kText.substr(0, kLines[uiHeader].uiStart) + kText.substr(uiStop);
    }
    std::size_t uiKey = 0;
    const bool bKey = bSection && FindKey(kLines, uiHeader + 1, uiEnd, Trim(pcKey), uiKey);
    if (!pcValue)
        return bKey ? kText.substr(0, kLines[uiKey].uiStart) + kText.substr(kLines[uiKey].uiNext) : kText;

    const std::string kBreak = LineBreak(kText);
    if (bKey)
    {
        const IniLine& kLine = kLines[uiKey];
        // Keeps the key's spelling from the file and its line break but drops spacing around '=':
        // "Name = old\r\n" with "new" becomes "Name=new\r\n".
        return kText.substr(0, kLine.uiStart) + kLine.kName + '=' + pcValue + kText.substr(kLine.uiEnd);
    }
    const std::string kEntry = std::string(pcKey) + '=' + pcValue + kBreak;
    if (bSection)
        return AddKey(kText, kLines, uiHeader, uiEnd, kEntry);
    const std::string kHeader = '[' + std::string(pcSection) + ']' + kBreak;
    // Also reached for text that holds only the byte order mark, which stays in front.
    if (kLines.empty())
        return kText + kHeader + kEntry;
    // Appended after the last line, with a break added first when that line has none.
    return InsertAfter(kText, kLines, kLines.size() - 1, kHeader + kEntry);
}
} // namespace korvo::platform

// Tab-separated text: every token handed to the delegate is non-empty, within its length bound and free of
// separators, line ends and comment marks; line ends count the tokens of their line, and there is one
// for every line feed plus the one at the end of the text; the calls come in their order. The converters take
// every token.
#include "AsciiFileLoader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace korvo;

namespace
{
// Aborting turns any broken expectation into a crash that the fuzzer records.
void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

// Follows the loader's calls through Idle, Loading, Ended and Done, and aborts on any call made
// out of that order. It also counts the tokens of the current line and the finished lines.
class CheckingDelegate : public AsciiFileLoaderDelegate
{
public:
    bool BeginLoading() override
    {
        Check(m_eState == State::Idle);
        m_eState = State::Loading;
        return true;
    }
    void LoadingDone() override
    {
        Check(m_eState == State::Ended);
        m_eState = State::Done;
    }
    bool ProcessToken(const char* pcToken) override
    {
        // Tokens may arrive only between BeginLoading and EndLoading, and the loader must expose a
        // context while they do.
        Check(m_eState == State::Loading && GetContext() != nullptr);
        const std::size_t uiLength = std::strlen(pcToken);
        Check(uiLength > 0 && uiLength <= AsciiFileLoader::MAX_TOKEN_LENGTH);
        // std::strpbrk returns null only when none of tab, CR, LF or '#' occurs in the token.
        Check(!std::strpbrk(pcToken, "\t\r\n#"));
        ++m_uiTokensOnLine;
        Convert(pcToken);
        return true;
    }
    bool ProcessLineEnd(unsigned int uiTokenCount) override
    {
        // The count the loader reports must equal the tokens seen since the previous line end.
        // Resetting the counter starts the next line at zero.
        Check(m_eState == State::Loading && uiTokenCount == m_uiTokensOnLine);
        m_uiTokensOnLine = 0;
        ++m_uiLines;
        return true;
    }
    bool EndLoading() override
    {
        // The last line must already be closed, and at least one line end must have come. So empty
        // text still yields one line.
        Check(m_eState == State::Loading && m_uiTokensOnLine == 0 && m_uiLines > 0);
        m_eState = State::Ended;
        return true;
    }

    bool IsDone() const { return m_eState == State::Done; }
    unsigned int GetLines() const { return m_uiLines; }

private:
    enum class State
    {
        Idle,
        Loading,
        Ended,
        Done
    };

    // Each extractor that accepts must give a value inside the bounds passed to it. Int8 and
    // UInt16 are asked for their type's full range, so only the call itself is exercised.
    void Convert(const char* pcToken)
    {
        bool bValue = false;
        float fValue = 0.0f;
        std::int32_t iValue = 0;
        short sValue = 0;
        signed char cValue = 0;
        std::uint32_t uiValue = 0;
        unsigned short usValue = 0;
        unsigned char ucValue = 0;
        ExtractBool(bValue, pcToken);
        if (ExtractFloat(fValue, pcToken, -1000.0f, 1000.0f))
            Check(fValue >= -1000.0f && fValue <= 1000.0f);
        if (ExtractInt32(iValue, pcToken, -5, 500))
            Check(iValue >= -5 && iValue <= 500);
        if (ExtractInt16(sValue, pcToken, -300, 300))
            Check(sValue >= -300 && sValue <= 300);
        ExtractInt8(cValue, pcToken, -128, 127);
        // The upper bound sits below the type's maximum, so an accepted 0xFFFFFFFF would fail the
        // check.
        if (ExtractUInt32(uiValue, pcToken, 10, 0xFFFFFFF0u))
            Check(uiValue >= 10 && uiValue <= 0xFFFFFFF0u);
        ExtractUInt16(usValue, pcToken, 0, 65535);
        if (ExtractUInt8(ucValue, pcToken, 1, 200))
            Check(ucValue >= 1 && ucValue <= 200);
    }

    State m_eState = State::Idle;
    unsigned int m_uiTokensOnLine = 0;
    unsigned int m_uiLines = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uiSize)
{
    // c_str() ends the text at the first zero byte of the input. The line feed count below uses
    // strlen so that it sees the same text as the loader.
    const std::string kText(reinterpret_cast<const char*>(pData), uiSize);
    NiPointer<CheckingDelegate> spDelegate = new CheckingDelegate;
    AsciiFileLoader kLoader;
    // Every callback returns true, so a false result from Load aborts.
    Check(kLoader.Load(kText.c_str(), spDelegate));
    Check(spDelegate->IsDone());
    const char* pcText = kText.c_str();
    const std::size_t uiLineFeeds = std::count(pcText, pcText + std::strlen(pcText), '\n');
    // For example, "a\tb\nc" has one line feed and must give two line ends.
    Check(spDelegate->GetLines() == uiLineFeeds + 1);
    return 0;
}

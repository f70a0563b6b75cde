/*
 * Splits a text into tokens and hands them, line by line, to a delegate; LoadFromFile reads a
 * whole file into a heap buffer and passes it to Load. A pass calls the delegate's BeginLoading,
 * then ProcessToken for each token and ProcessLineEnd with the line's token count at each line
 * end, then EndLoading and LoadingDone. Any false answer ends the pass with false. The delegate is
 * held in m_spDelegate, and it has this loader as its context only while Load runs.
 */
#include "AsciiFileLoader.h"

#include <NiFile.h>

#include <cstdlib>

namespace korvo
{
const unsigned int AsciiFileLoader::MAX_TOKEN_LENGTH;

namespace
{
constexpr unsigned int READ_BUFFER_SIZE = 32768;

} // namespace

AsciiFileLoader::AsciiFileLoader() = default;

AsciiFileLoader::~AsciiFileLoader() = default;

bool AsciiFileLoader::Load(const char* pcText, AsciiFileLoaderDelegate* pkDelegate)
{
    if (!pcText || !pkDelegate)
        return false;
    m_spDelegate = pkDelegate;
    // The context is set only for the pass and is cleared after it, whatever the pass returns.
    pkDelegate->SetContext(this);
    const bool bLoaded = ProcessLoading(pcText);
    pkDelegate->SetContext(nullptr);
    return bLoaded;
}

bool AsciiFileLoader::LoadFromFile(const char* pcFileName, AsciiFileLoaderDelegate* pkDelegate)
{
    if (!pcFileName || !pkDelegate)
        return false;
    m_spDelegate = pkDelegate;
    NiFile kFile(pcFileName, NiFile::READ_ONLY, READ_BUFFER_SIZE);
    if (!kFile)
        return false;
    const unsigned int uiSize = kFile.GetFileSize();
    // An empty file is refused, and so is a size of all ones, for which uiSize + 1 below would
    // wrap to 0.
    if (uiSize == 0 || uiSize == ~0u)
        return false;
    char* pcText = static_cast<char*>(std::malloc(uiSize + 1));
    if (!pcText)
        return false;
    // The text ends where the read ended, so a short read leaves nothing unread in it.
    const unsigned int uiRead = kFile.Read(pcText, uiSize);
    pcText[uiRead < uiSize ? uiRead : uiSize] = '\0';
    const bool bLoaded = Load(pcText, pkDelegate);
    std::free(pcText);
    return bLoaded;
}

void AsciiFileLoader::Reset()
{
    m_spDelegate = nullptr;
}

bool AsciiFileLoader::ProcessLoading(const char* pcText)
{
    AsciiFileLoaderDelegate* pkDelegate = m_spDelegate;
    if (!pkDelegate || !pcText || !pkDelegate->BeginLoading())
        return false;

    char acToken[MAX_TOKEN_LENGTH + 1];
    unsigned int uiLength = 0;
    bool bTokenEmpty = true;
    bool bInComment = false;
    bool bLineEndPending = false;
    bool bAtEnd = false;
    unsigned int uiTokenCount = 0;
    const char* pcAt = pcText;
    // Tokens are separated by newline, carriage return, tab, '#' and the end of the text, while
    // spaces stay inside a token. For example, "a\tb#c\n" gives the tokens "a" and "b", drops the
    // comment "c", then calls ProcessLineEnd(2).
    for (;;)
    {
        // The line end is reported at the top of the next round, after the character that ended
        // the line has closed its token, so the count includes the line's last token. The end of
        // the text also reports a final line, even an empty one.
        if (bLineEndPending)
        {
            if (!pkDelegate->ProcessLineEnd(uiTokenCount))
                return false;
            bLineEndPending = false;
            bInComment = false;
            uiTokenCount = 0;
        }
        if (bAtEnd)
            break;

        const char c = *pcAt++;
        switch (c)
        {
        case '\n':
            bLineEndPending = true;
            break;
        case '\r':
        case '\t':
            break;
        case '\0':
            bLineEndPending = true;
            bAtEnd = true;
            break;
        case '#':
            bInComment = true;
            break;
        default:
            if (!bInComment)
            {
                // Characters beyond the token's bound are dropped.
                if (uiLength < MAX_TOKEN_LENGTH)
                    acToken[uiLength++] = c;
                bTokenEmpty = false;
            }
            continue;
        }

        // The character closed the token.
        if (!bTokenEmpty)
        {
            acToken[uiLength] = '\0';
            if (!pkDelegate->ProcessToken(acToken))
                return false;
            ++uiTokenCount;
            uiLength = 0;
            bTokenEmpty = true;
        }
    }

    if (!pkDelegate->EndLoading())
        return false;
    pkDelegate->LoadingDone();
    return true;
}
} // namespace korvo

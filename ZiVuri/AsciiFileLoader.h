#pragma once

#include "AsciiFileLoaderDelegate.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>

namespace korvo
{
// Reads tab-separated text (tables and lists written by hand or exported from spreadsheets) and feeds it
// to a delegate token by token and line by line. Tokens are separated by tabs and line ends; a space
// belongs to its token; a line ends at a line feed only (a carriage return ends a token, so lines may end
// in carriage return plus line feed); '#' starts a comment that runs to the line's end; empty tokens are
// never reported. A token holds at most 263 characters: the characters beyond are dropped. The loader logs
// nothing.
class ZIVURI_API AsciiFileLoader
{
public:
    static const unsigned int MAX_TOKEN_LENGTH = 263;

    AsciiFileLoader();
    virtual ~AsciiFileLoader();
    AsciiFileLoader(const AsciiFileLoader&) = delete;
    AsciiFileLoader& operator=(const AsciiFileLoader&) = delete;

    // Tokenizes the zero-terminated text (a buffer of PackFileManager::LoadFileToMemory is one).
    bool Load(const char* pcText, AsciiFileLoaderDelegate* pkDelegate);
    // Reads the file from the disk (never from a pack archive) and tokenizes it; an empty or missing file
    // fails without calling the delegate.
    bool LoadFromFile(const char* pcFileName, AsciiFileLoaderDelegate* pkDelegate);
    // Drops the delegate of the latest load.
    void Reset();

    AsciiFileLoaderDelegate* GetDelegate() const { return m_spDelegate; }

protected:
    bool ProcessLoading(const char* pcText);

    // The delegate of the latest load, kept until Reset or the next load.
    NiPointer<AsciiFileLoaderDelegate> m_spDelegate;
};
} // namespace korvo

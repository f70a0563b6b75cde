#pragma once

#include "WindowTypes.h"
#include "ZiVuriExport.h"

namespace korvo
{
// Operations on file names. The normal form that MakeNice gives (backslashes, canonical unless the name
// begins with a dot, lower case, at most 259 characters) is the form in which the library stores and
// looks up names. Buffers hold 260 characters including the terminator. A module is named by an address
// inside it (its base address, as a module handle is); null means the executable.
class ZIVURI_API Path
{
public:
    static const unsigned int BUFFER_SIZE = 260;

    // pcDst may be pcSrc. A result that does not fit uiDstSize leaves pcDst empty.
    static void MakeNice(char* pcDst, unsigned int uiDstSize, const char* pcSrc);
    // The wide form canonicalises every name, also one that begins with a dot.
    static void MakeNice(wchar_t* pwcDst, unsigned int uiDstSize, const wchar_t* pwcSrc);

    // The full file name (folder and file) of a module; null after reporting the failure.
    static const char* GetModulePath(char* pcBuffer, unsigned int uiSize, HINSTANCE hModule);
    static const wchar_t* GetModulePath(wchar_t* pwcBuffer, unsigned int uiSize, HINSTANCE hModule);

    // In place: a relative name is taken relative to the module's folder and made nice; a rooted name (a
    // drive, or a leading separator) is returned unchanged. Null when the module's name is unavailable; the
    // name unchanged when the names cannot be joined, empty when the result does not fit uiSize.
    static const char* MakeAbsolute(char* pcPath, unsigned int uiSize, HINSTANCE hModule);
    static const wchar_t* MakeAbsolute(wchar_t* pwcPath, unsigned int uiSize, HINSTANCE hModule);

    // In place: the relative name that leads from the module's folder to the folder pcPath (not made nice);
    // null after reporting the failure.
    static const char* MakeRelative(char* pcPath, unsigned int uiSize, HINSTANCE hModule);
    static const wchar_t* MakeRelative(wchar_t* pwcPath, unsigned int uiSize, HINSTANCE hModule);
};
} // namespace korvo

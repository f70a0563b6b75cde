/*
 * Turns file paths into the forms the rest of the code uses, with narrow and wide overloads that
 * share one template each. MakeNice turns forward slashes into backslashes, canonicalizes through
 * the platform layer and lowercases. MakeAbsolute joins a non-rooted path to the folder of a
 * module's file and cleans the result the same way. MakeRelative rewrites a path relative to a
 * module's file name. Module names are read into fixed BUFFER_SIZE work buffers, and each failure
 * is reported through Logger::SystemError.
 */
#include "Path.h"

#include "Logger.h"
#include "platform/AsciiNames.h"
#include "platform/Error.h"
#include "platform/Module.h"
#include "platform/PathOps.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace korvo
{
namespace
{
// Source name and location values handed to Logger::SystemError; the narrow and wide variant of
// each call report under different values.
const char* const SOURCE_NAME = "..\\..\\source\\Path";
constexpr unsigned int LINE_MODULE_NAME = 56;
constexpr unsigned int LINE_MODULE_NAME_WIDE = 67;
constexpr unsigned int LINE_APPEND = 90;
constexpr unsigned int LINE_APPEND_WIDE = 108;
constexpr unsigned int LINE_RELATIVE = 122;
constexpr unsigned int LINE_RELATIVE_WIDE = 137;

template <class Char>
void MakeNiceImpl(Char* pcDst, unsigned int uiDstSize, const Char* pcSrc, bool bKeepDotNames)
{
    if (!pcDst || uiDstSize == 0)
        return;
    // A path already in normal form is copied as is and skips the lowercase pass below.
    if (pcSrc && platform::IsNormalForm(pcSrc))
    {
        platform::CopyIfFits(pcDst, uiDstSize, pcSrc);
        return;
    }
    Char acWork[Path::BUFFER_SIZE];
    std::size_t uiLength = 0;
    if (pcSrc)
    {
        // Copies at most BUFFER_SIZE - 1 characters, so an overlong source is cut short; a null
        // source leaves the work text empty.
        for (; uiLength < Path::BUFFER_SIZE - 1 && pcSrc[uiLength] != Char(0); ++uiLength)
            acWork[uiLength] = pcSrc[uiLength] == Char('/') ? Char('\\') : pcSrc[uiLength];
    }
    acWork[uiLength] = Char(0);

    Char acCanonical[Path::BUFFER_SIZE];
    // When dot names are kept, a path starting with '.' is not canonicalized; a failed
    // canonicalization also falls back to the slash-converted text.
    const bool bCanonical =
        !(bKeepDotNames && acWork[0] == Char('.')) && platform::CanonicalizePath(acCanonical, acWork);
    platform::CopyIfFits(pcDst, uiDstSize, bCanonical ? acCanonical : acWork);
    // Lowercases ASCII letters in place, e.g. "Data/Maps/A.NIF" ends as "data\maps\a.nif" when
    // canonicalization leaves it unchanged.
    for (Char* pc = pcDst; *pc != Char(0); ++pc)
        *pc = platform::LowerAscii(*pc);
}

// The module's full name into a work buffer; false after reporting the failure.
bool ReadModuleName(char* pcName, HINSTANCE hModule, unsigned int uiLine)
{
    const std::uint32_t uiLength = platform::ModuleFileNameOf(hModule, pcName, Path::BUFFER_SIZE);
    // A length of zero counts as failure, and so does one that reaches BUFFER_SIZE, since the name
    // may have been cut.
    if (uiLength == 0 || uiLength >= Path::BUFFER_SIZE)
    {
        Logger::SystemError(SOURCE_NAME, uiLine, "GetModuleFileName", platform::ErrorGetLast());
        return false;
    }
    return true;
}

bool ReadModuleName(wchar_t* pwcName, HINSTANCE hModule, unsigned int uiLine)
{
    char acName[Path::BUFFER_SIZE];
    if (!ReadModuleName(acName, hModule, uiLine))
        return false;
    // The wide name is the narrow one converted; a failed conversion is reported under the same
    // call name as a failed read.
    if (platform::WidenPath(pwcName, Path::BUFFER_SIZE, acName) == 0)
    {
        Logger::SystemError(SOURCE_NAME, uiLine, "GetModuleFileName", platform::ErrorGetLast());
        return false;
    }
    return true;
}

// Returns the position just past the last backslash or slash, or the start when there is none; a
// terminator written there leaves the folder with its trailing separator, e.g. "C:\game\app.exe"
// becomes "C:\game\".
template <class Char> Char* FolderEnd(Char* pcName)
{
    Char* pcEnd = pcName;
    for (Char* pc = pcName; *pc != Char(0); ++pc)
    {
        if (*pc == Char('\\') || *pc == Char('/'))
            pcEnd = pc + 1;
    }
    return pcEnd;
}

template <class Char>
const Char* MakeAbsoluteImpl(Char* pcPath, unsigned int uiSize, HINSTANCE hModule, unsigned int uiModuleLine,
                             unsigned int uiAppendLine)
{
    if (!pcPath || platform::IsRootedPath(pcPath))
        return pcPath;
    Char acFull[Path::BUFFER_SIZE];
    // A failed module read returns nullptr, while a failed append below returns the caller's path
    // untouched.
    if (!ReadModuleName(acFull, hModule, uiModuleLine))
        return nullptr;
    *FolderEnd(acFull) = Char(0);
    if (!platform::AppendPath(acFull, pcPath))
    {
        Logger::SystemError(SOURCE_NAME, uiAppendLine, "PathAppend", platform::ErrorGetLast());
        return pcPath;
    }
    // Dot names are kept only for narrow text, matching the public MakeNice overloads.
    MakeNiceImpl(pcPath, uiSize, acFull, sizeof(Char) == 1);
    return pcPath;
}

template <class Char>
const Char* MakeRelativeImpl(Char* pcPath, unsigned int uiSize, HINSTANCE hModule, unsigned int uiModuleLine,
                             unsigned int uiRelativeLine)
{
    if (!pcPath)
        return nullptr;
    Char acModule[Path::BUFFER_SIZE];
    if (!ReadModuleName(acModule, hModule, uiModuleLine))
        return nullptr;
    Char acRelative[Path::BUFFER_SIZE];
    // The relative path is measured from the module's full file name, not from its folder.
    if (!platform::RelativePathTo(acRelative, acModule, false, pcPath))
    {
        Logger::SystemError(SOURCE_NAME, uiRelativeLine, "PathRelativePathTo", platform::ErrorGetLast());
        return nullptr;
    }
    // A result that does not fit uiSize leaves the caller's path unchanged and is reported as an
    // insufficient buffer.
    if (std::char_traits<Char>::length(acRelative) >= uiSize)
    {
        Logger::SystemError(SOURCE_NAME, uiRelativeLine, "PathRelativePathTo",
                            platform::ERR_INSUFFICIENT_BUFFER);
        return nullptr;
    }
    platform::CopyIfFits(pcPath, uiSize, acRelative);
    return pcPath;
}
} // namespace

void Path::MakeNice(char* pcDst, unsigned int uiDstSize, const char* pcSrc)
{
    MakeNiceImpl(pcDst, uiDstSize, pcSrc, true);
}

void Path::MakeNice(wchar_t* pwcDst, unsigned int uiDstSize, const wchar_t* pwcSrc)
{
    MakeNiceImpl(pwcDst, uiDstSize, pwcSrc, false);
}

const char* Path::GetModulePath(char* pcBuffer, unsigned int uiSize, HINSTANCE hModule)
{
    char acName[BUFFER_SIZE];
    if (!pcBuffer || !ReadModuleName(acName, hModule, LINE_MODULE_NAME))
        return nullptr;
    platform::CopyIfFits(pcBuffer, uiSize, acName);
    return pcBuffer;
}

const wchar_t* Path::GetModulePath(wchar_t* pwcBuffer, unsigned int uiSize, HINSTANCE hModule)
{
    wchar_t awcName[BUFFER_SIZE];
    if (!pwcBuffer || !ReadModuleName(awcName, hModule, LINE_MODULE_NAME_WIDE))
        return nullptr;
    platform::CopyIfFits(pwcBuffer, uiSize, awcName);
    return pwcBuffer;
}

const char* Path::MakeAbsolute(char* pcPath, unsigned int uiSize, HINSTANCE hModule)
{
    return MakeAbsoluteImpl(pcPath, uiSize, hModule, LINE_MODULE_NAME, LINE_APPEND);
}

const wchar_t* Path::MakeAbsolute(wchar_t* pwcPath, unsigned int uiSize, HINSTANCE hModule)
{
    return MakeAbsoluteImpl(pwcPath, uiSize, hModule, LINE_MODULE_NAME_WIDE, LINE_APPEND_WIDE);
}

const char* Path::MakeRelative(char* pcPath, unsigned int uiSize, HINSTANCE hModule)
{
    return MakeRelativeImpl(pcPath, uiSize, hModule, LINE_MODULE_NAME, LINE_RELATIVE);
}

const wchar_t* Path::MakeRelative(wchar_t* pwcPath, unsigned int uiSize, HINSTANCE hModule)
{
    return MakeRelativeImpl(pwcPath, uiSize, hModule, LINE_MODULE_NAME_WIDE, LINE_RELATIVE_WIDE);
}

// Defined here as well, so that the library exports them to callers that take their address.
const unsigned int Path::BUFFER_SIZE;
} // namespace korvo

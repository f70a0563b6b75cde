/*
 * Implements the path-name operations declared beside it through one set of templates shared by
 * char and wchar_t. Every result is built by CanonicalInto, which copies the root found by
 * CopyRoot and then rebuilds the components, recording where each one starts so that a '..' can
 * cut the previous one. It works in fixed stack buffers, and Store copies the result out only when
 * it fits. AppendPath joins the two names before canonicalising. RelativePathTo canonicalises both
 * names, splits them into components and builds the steps up and down from their common prefix.
 */
#include "platform/PathOps.h"

#include "platform/AsciiNames.h"
#include "platform/Error.h"
#include "platform/OutOfMemory.h"

#include <cstring>
#include <string>
#include <vector>

namespace korvo::platform
{
namespace
{
template <class Char> bool IsSeparator(Char c)
{
    return c == Char('\\') || c == Char('/');
}

// Any first character followed by ':' counts as a drive. The second character is read only when
// the first is not the terminator, so an empty name is never read past its end; IsNetworkName is
// kept in bounds the same way by its short-circuit.
template <class Char> bool HasDrive(const Char* pcPath)
{
    return pcPath[0] != Char(0) && pcPath[1] == Char(':');
}

template <class Char> bool IsNetworkName(const Char* pcPath)
{
    return IsSeparator(pcPath[0]) && IsSeparator(pcPath[1]);
}

template <class Char> bool IsDotDot(const Char* pc, std::size_t uiLength)
{
    return uiLength == 2 && pc[0] == Char('.') && pc[1] == Char('.');
}

// Writes the root of pcPath ("", "x:", "x:\", "\" or "\\") into pcOut; returns the characters of pcPath it
// took and sets uiOut to the characters written and uiFixed to the components '..' may not remove.
template <class Char>
std::size_t CopyRoot(const Char* pcPath, Char* pcOut, std::size_t& uiOut, std::size_t& uiFixed)
{
    uiOut = 0;
    uiFixed = 0;
    if (HasDrive(pcPath))
    {
        pcOut[uiOut++] = pcPath[0];
        pcOut[uiOut++] = Char(':');
        // pcPath[1] is ':', so pcPath[2] exists, at worst as the terminator: "c:x" takes 2
        // characters and writes "c:", while "c:\x" takes 3 and writes "c:\".
        if (!IsSeparator(pcPath[2]))
            return 2;
        pcOut[uiOut++] = Char('\\');
        return 3;
    }
    // A network root writes only "\\"; a uiFixed of 2 keeps the server and share components out of
    // reach of '..', so "\\srv\share\..\x" gives "\\srv\share\x".
    if (IsNetworkName(pcPath))
    {
        pcOut[uiOut++] = Char('\\');
        pcOut[uiOut++] = Char('\\');
        uiFixed = 2; // server and share
        return 2;
    }
    if (IsSeparator(pcPath[0]))
    {
        pcOut[uiOut++] = Char('\\');
        return 1;
    }
    return 0;
}

// The canonical form of pcPath (fewer than 2 * PATH_BUFFER_SIZE characters) into pcOut, which holds
// two characters more; returns its length. Works without allocating: names are made nice on
// every file lookup.
template <class Char> std::size_t CanonicalInto(Char* pcOut, const Char* pcPath)
{
    std::size_t uiOut;
    std::size_t uiFixed;
    const Char* pc = pcPath + CopyRoot(pcPath, pcOut, uiOut, uiFixed);
    const std::size_t uiRoot = uiOut;
    std::size_t auiStarts[2 * PATH_BUFFER_SIZE];
    std::size_t uiCount = 0;
    bool bTrailing = false;
    while (*pc != Char(0))
    {
        const Char* pcEnd = pc;
        while (*pcEnd != Char(0) && !IsSeparator(*pcEnd))
            ++pcEnd;
        const std::size_t uiLength = static_cast<std::size_t>(pcEnd - pc);
        // Only the last piece decides this, so "a\" keeps its separator while "a\." does not.
        bTrailing = *pcEnd != Char(0);
        const bool bDot = uiLength == 1 && pc[0] == Char('.');
        // Example "a\b\..\c\": b starts at 2, so uiOut goes back to 2 and then to 1 for its
        // separator, leaving "a"; c then gives "a\c", and the trailing separator gives "a\c\".
        if (IsDotDot(pc, uiLength) && uiCount > uiFixed &&
            !IsDotDot(pcOut + auiStarts[uiCount - 1], uiOut - auiStarts[uiCount - 1]))
        {
            uiOut = auiStarts[--uiCount];
            if (uiOut > uiRoot)
                --uiOut; // the separator before it
        }
        else if (uiLength > 0 && !bDot && (!IsDotDot(pc, uiLength) || uiRoot == 0))
        {
            if (uiCount > 0)
                pcOut[uiOut++] = Char('\\');
            auiStarts[uiCount++] = uiOut;
            for (std::size_t i = 0; i < uiLength; ++i)
                pcOut[uiOut++] = pc[i];
        }
        pc = *pcEnd != Char(0) ? pcEnd + 1 : pcEnd;
    }
    // A bare drive, such as "c:" or "c:a\..", gets its separator; pcOut[1] tells it apart from the
    // two-character network root "\\".
    if (uiRoot == 2 && pcOut[1] == Char(':') && uiCount == 0)
        pcOut[uiOut++] = Char('\\');
    else if (bTrailing && uiCount > 0)
        pcOut[uiOut++] = Char('\\');
    // Only a relative name can reach 0 here, because every root writes at least one character;
    // "a\.." gives ".".
    if (uiOut == 0)
        pcOut[uiOut++] = Char('.');
    pcOut[uiOut] = Char(0);
    return uiOut;
}

template <class Char> std::size_t Length(const Char* pc)
{
    std::size_t uiLength = 0;
    while (pc[uiLength] != Char(0))
        ++uiLength;
    return uiLength;
}

template <class Char> bool Store(Char* pcDst, const Char* pcResult, std::size_t uiLength)
{
    // Fails before writing anything, so the destination keeps its old contents.
    if (uiLength >= PATH_BUFFER_SIZE)
    {
        ErrorSetLast(ERR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memmove(pcDst, pcResult, (uiLength + 1) * sizeof(Char));
    return true;
}

template <class Char> bool Canonicalize(Char* pcDst, const Char* pcSrc)
{
    if (!pcDst || !pcSrc)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    // This bound keeps CanonicalInto inside acResult: its output is at most one character longer
    // than its input ("c:" gives "c:\", "" gives "."), plus the terminator. Because the result is
    // built in acResult first, pcDst may be pcSrc.
    if (Length(pcSrc) >= PATH_BUFFER_SIZE)
    {
        ErrorSetLast(ERR_FILENAME_EXCED_RANGE);
        return false;
    }
    Char acResult[PATH_BUFFER_SIZE + 2];
    return Store(pcDst, acResult, CanonicalInto(acResult, pcSrc));
}

template <class Char> bool Append(Char* pcPath, const Char* pcMore)
{
    if (!pcPath || !pcMore)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    if (HasDrive(pcMore) || IsNetworkName(pcMore))
        return Canonicalize(pcPath, pcMore);
    // A name that begins with a single separator is joined as relative, with its separators
    // stripped.
    while (IsSeparator(*pcMore))
        ++pcMore;
    const std::size_t uiPath = Length(pcPath);
    const std::size_t uiMore = Length(pcMore);
    // "c:\a" and "..\b" join to "c:\a\..\b", which canonicalises to "c:\b".
    const bool bSeparator = uiPath > 0 && !IsSeparator(pcPath[uiPath - 1]) && uiMore > 0;
    const std::size_t uiJoined = uiPath + (bSeparator ? 1 : 0) + uiMore;
    if (uiPath >= PATH_BUFFER_SIZE || uiJoined >= 2 * PATH_BUFFER_SIZE)
    {
        ErrorSetLast(ERR_FILENAME_EXCED_RANGE);
        return false;
    }
    Char acJoined[2 * PATH_BUFFER_SIZE];
    std::memcpy(acJoined, pcPath, uiPath * sizeof(Char));
    if (bSeparator)
        acJoined[uiPath] = Char('\\');
    std::memcpy(acJoined + uiJoined - uiMore, pcMore, (uiMore + 1) * sizeof(Char));
    // '..' can only shorten the joined name, so a result that fits came from at most twice the room.
    Char acResult[2 * PATH_BUFFER_SIZE + 2];
    return Store(pcPath, acResult, CanonicalInto(acResult, acJoined));
}

// A canonical name taken apart: its root and its components.
template <class Char> struct SplitPath
{
    std::basic_string<Char> kRoot;
    std::vector<std::basic_string<Char>> kComponents;
};

template <class Char> bool Split(const Char* pcPath, SplitPath<Char>& kSplit)
{
    if (Length(pcPath) >= 2 * PATH_BUFFER_SIZE)
        return false;
    Char acCanonical[2 * PATH_BUFFER_SIZE + 2];
    const std::size_t uiLength = CanonicalInto(acCanonical, pcPath);
    std::size_t uiRoot;
    std::size_t uiFixed;
    Char acRoot[4];
    // Runs again on the canonical form only to learn the root's length; acRoot is scratch, since a
    // root takes at most three characters.
    CopyRoot(acCanonical, acRoot, uiRoot, uiFixed);
    kSplit.kRoot.assign(acCanonical, uiRoot);
    std::size_t uiStart = uiRoot;
    for (std::size_t i = uiRoot; i <= uiLength; ++i)
    {
        if (i == uiLength || acCanonical[i] == Char('\\'))
        {
            // Also skips the "." that a relative name reducing to nothing becomes, so such a name
            // has no components.
            if (i > uiStart && !(i - uiStart == 1 && acCanonical[uiStart] == Char('.')))
                kSplit.kComponents.emplace_back(acCanonical + uiStart, i - uiStart);
            uiStart = i + 1;
        }
    }
    return true;
}

template <class Char> bool RelativeTo(Char* pcOut, const Char* pcFrom, bool bFromIsFolder, const Char* pcTo)
{
    SplitPath<Char> kFrom;
    SplitPath<Char> kTo;
    if (!pcOut || !pcFrom || !pcTo || !Split(pcFrom, kFrom) || !Split(pcTo, kTo))
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    if (!EqualsNoCase(kFrom.kRoot.c_str(), kTo.kRoot.c_str()))
    {
        ErrorSetLast(ERR_NOT_SAME_DEVICE);
        return false;
    }
    if (!bFromIsFolder && !kFrom.kComponents.empty())
        kFrom.kComponents.pop_back();
    std::size_t uiCommon = 0;
    while (uiCommon < kFrom.kComponents.size() && uiCommon < kTo.kComponents.size() &&
           EqualsNoCase(kFrom.kComponents[uiCommon].c_str(), kTo.kComponents[uiCommon].c_str()))
        ++uiCommon;

    std::basic_string<Char> kResult;
    // Example: from folder "c:\a\b" to "c:\a\c\d" they share one component, giving "..\c\d"; to
    // "c:\a\b\x" gives ".\x".
    for (std::size_t i = uiCommon; i < kFrom.kComponents.size(); ++i)
    {
        if (!kResult.empty())
            kResult += Char('\\');
        kResult += Char('.');
        kResult += Char('.');
    }
    if (kResult.empty())
        kResult.assign(1, Char('.'));
    for (std::size_t i = uiCommon; i < kTo.kComponents.size(); ++i)
    {
        kResult += Char('\\');
        kResult += kTo.kComponents[i];
    }
    return Store(pcOut, kResult.c_str(), kResult.size());
}

template <class Char> bool IsRooted(const Char* pcPath)
{
    return pcPath && (HasDrive(pcPath) || IsSeparator(pcPath[0]));
}
} // namespace

bool CanonicalizePath(char* pcDst, const char* pcSrc)
{
    return Canonicalize(pcDst, pcSrc);
}

bool CanonicalizePath(wchar_t* pwcDst, const wchar_t* pwcSrc)
{
    return Canonicalize(pwcDst, pwcSrc);
}

bool AppendPath(char* pcPath, const char* pcMore)
{
    return Append(pcPath, pcMore);
}

bool AppendPath(wchar_t* pwcPath, const wchar_t* pwcMore)
{
    return Append(pwcPath, pwcMore);
}

bool RelativePathTo(char* pcOut, const char* pcFrom, bool bFromIsFolder, const char* pcTo)
{
    // Only this call allocates (strings and vectors in Split and RelativeTo), so only it runs
    // inside CatchOutOfMemory.
    return CatchOutOfMemory(false, [&] { return RelativeTo(pcOut, pcFrom, bFromIsFolder, pcTo); });
}

bool RelativePathTo(wchar_t* pwcOut, const wchar_t* pwcFrom, bool bFromIsFolder, const wchar_t* pwcTo)
{
    return CatchOutOfMemory(false, [&] { return RelativeTo(pwcOut, pwcFrom, bFromIsFolder, pwcTo); });
}

bool IsRootedPath(const char* pcPath)
{
    return IsRooted(pcPath);
}

bool IsRootedPath(const wchar_t* pwcPath)
{
    return IsRooted(pwcPath);
}
} // namespace korvo::platform

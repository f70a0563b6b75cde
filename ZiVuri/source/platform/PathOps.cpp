#include "platform/PathOps.h"

#include "platform/Error.h"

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

template <class Char> Char LowerAscii(Char c)
{
    return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a')) : c;
}

template <class Char> bool EqualsNoCase(const std::basic_string<Char>& kA, const std::basic_string<Char>& kB)
{
    if (kA.size() != kB.size())
        return false;
    for (std::size_t i = 0; i < kA.size(); ++i)
    {
        if (LowerAscii(kA[i]) != LowerAscii(kB[i]))
            return false;
    }
    return true;
}

template <class Char> bool HasDrive(const Char* pcPath)
{
    return pcPath[0] != Char(0) && pcPath[1] == Char(':');
}

template <class Char> bool IsNetworkName(const Char* pcPath)
{
    return IsSeparator(pcPath[0]) && IsSeparator(pcPath[1]);
}

// A name taken apart: its root ("", "x:", "x:\", "\" or "\\server\share\") and its components.
template <class Char> struct SplitPath
{
    std::basic_string<Char> kRoot;
    std::vector<std::basic_string<Char>> kComponents;
    std::size_t uiFixed = 0; // components '..' may not remove (server and share of a network name)
    bool bTrailingSeparator = false;
};

template <class Char> SplitPath<Char> Split(const Char* pcPath)
{
    SplitPath<Char> kSplit;
    const Char* pc = pcPath;
    if (HasDrive(pc))
    {
        kSplit.kRoot.assign(pc, 2);
        pc += 2;
        if (IsSeparator(*pc))
        {
            kSplit.kRoot += Char('\\');
            ++pc;
        }
    }
    else if (IsNetworkName(pc))
    {
        kSplit.kRoot.assign(2, Char('\\'));
        pc += 2;
        kSplit.uiFixed = 2;
    }
    else if (IsSeparator(*pc))
    {
        kSplit.kRoot.assign(1, Char('\\'));
        ++pc;
    }
    const Char* pcStart = pc;
    for (;; ++pc)
    {
        if (*pc != Char(0) && !IsSeparator(*pc))
            continue;
        std::basic_string<Char> kComponent(pcStart, pc);
        const bool bDot = kComponent.size() == 1 && kComponent[0] == Char('.');
        const bool bDotDot =
            kComponent.size() == 2 && kComponent[0] == Char('.') && kComponent[1] == Char('.');
        if (bDotDot && kSplit.kComponents.size() > kSplit.uiFixed &&
            !(kSplit.kComponents.back().size() == 2 && kSplit.kComponents.back()[0] == Char('.') &&
              kSplit.kComponents.back()[1] == Char('.')))
            kSplit.kComponents.pop_back();
        else if (bDotDot && kSplit.kRoot.empty())
            kSplit.kComponents.push_back(std::move(kComponent));
        else if (!kComponent.empty() && !bDot && !bDotDot)
            kSplit.kComponents.push_back(std::move(kComponent));
        if (*pc == Char(0))
            break;
        pcStart = pc + 1;
    }
    kSplit.bTrailingSeparator = pc > pcPath && IsSeparator(pc[-1]);
    return kSplit;
}

template <class Char> std::basic_string<Char> Join(const SplitPath<Char>& kSplit)
{
    std::basic_string<Char> kPath = kSplit.kRoot;
    if (kPath.size() == 2 && kPath[1] == Char(':') && kSplit.kComponents.empty())
        kPath += Char('\\');
    for (std::size_t i = 0; i < kSplit.kComponents.size(); ++i)
    {
        if (i > 0)
            kPath += Char('\\');
        kPath += kSplit.kComponents[i];
    }
    if (kSplit.bTrailingSeparator && !kSplit.kComponents.empty())
        kPath += Char('\\');
    if (kPath.empty())
        kPath.assign(1, Char('.'));
    return kPath;
}

template <class Char> std::size_t Length(const Char* pc)
{
    std::size_t uiLength = 0;
    while (pc[uiLength] != Char(0))
        ++uiLength;
    return uiLength;
}

template <class Char> bool Store(Char* pcDst, const std::basic_string<Char>& kResult)
{
    if (kResult.size() >= PATH_BUFFER_SIZE)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(pcDst, kResult.c_str(), (kResult.size() + 1) * sizeof(Char));
    return true;
}

template <class Char> bool Canonicalize(Char* pcDst, const Char* pcSrc)
{
    if (!pcDst || !pcSrc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (Length(pcSrc) >= PATH_BUFFER_SIZE)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return Store(pcDst, Join(Split(pcSrc)));
}

template <class Char> bool Append(Char* pcPath, const Char* pcMore)
{
    if (!pcPath || !pcMore)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (HasDrive(pcMore) || IsNetworkName(pcMore))
        return Canonicalize(pcPath, pcMore);
    while (IsSeparator(*pcMore))
        ++pcMore;
    std::basic_string<Char> kJoined(pcPath);
    if (!kJoined.empty() && !IsSeparator(kJoined.back()) && *pcMore != Char(0))
        kJoined += Char('\\');
    kJoined += pcMore;
    return Store(pcPath, Join(Split(kJoined.c_str())));
}

template <class Char> bool RelativeTo(Char* pcOut, const Char* pcFrom, bool bFromIsFolder, const Char* pcTo)
{
    if (!pcOut || !pcFrom || !pcTo)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    SplitPath<Char> kFrom = Split(pcFrom);
    const SplitPath<Char> kTo = Split(pcTo);
    if (!EqualsNoCase(kFrom.kRoot, kTo.kRoot))
    {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return false;
    }
    if (!bFromIsFolder && !kFrom.kComponents.empty())
        kFrom.kComponents.pop_back();
    std::size_t uiCommon = 0;
    while (uiCommon < kFrom.kComponents.size() && uiCommon < kTo.kComponents.size() &&
           EqualsNoCase(kFrom.kComponents[uiCommon], kTo.kComponents[uiCommon]))
        ++uiCommon;

    std::basic_string<Char> kResult;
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
    return Store(pcOut, kResult);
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
    return RelativeTo(pcOut, pcFrom, bFromIsFolder, pcTo);
}

bool RelativePathTo(wchar_t* pwcOut, const wchar_t* pwcFrom, bool bFromIsFolder, const wchar_t* pwcTo)
{
    return RelativeTo(pwcOut, pwcFrom, bFromIsFolder, pwcTo);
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

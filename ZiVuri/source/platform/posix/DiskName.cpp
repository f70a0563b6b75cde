#include "platform/posix/DiskName.h"

#include "platform/Error.h"

#include <cerrno>
#include <dirent.h>
#include <vector>

namespace korvo::platform::posix
{
namespace
{
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> SplitComponents(const char* pcName)
{
    std::vector<std::string> kComponents;
    const char* pcStart = pcName;
    for (const char* pc = pcName;; ++pc)
    {
        if (*pc == '\0' || IsSeparator(*pc))
        {
            if (pc > pcStart)
                kComponents.emplace_back(pcStart, pc);
            if (*pc == '\0')
                break;
            pcStart = pc + 1;
        }
    }
    return kComponents;
}

std::string JoinPath(const std::string& kFolder, const std::string& kName)
{
    if (kFolder.empty() || kFolder == ".")
        return kName;
    if (kFolder.back() == '/')
        return kFolder + kName;
    return kFolder + '/' + kName;
}

// The entry of kFolder whose name equals kName without regard to case; of several, the first in byte
// order, so the choice does not depend on the order the system lists them in.
bool FindNoCase(const std::string& kFolder, const std::string& kName, std::string& kFound)
{
    DIR* pkDir = opendir(kFolder.empty() ? "." : kFolder.c_str());
    if (!pkDir)
        return false;
    bool bFound = false;
    while (const dirent* pkEntry = readdir(pkDir))
    {
        if (EqualsNoCase(pkEntry->d_name, kName.c_str()) && (!bFound || kFound.compare(pkEntry->d_name) > 0))
        {
            kFound = pkEntry->d_name;
            bFound = true;
        }
    }
    closedir(pkDir);
    return bFound;
}
} // namespace

int CompareNoCase(const char* pcA, const char* pcB)
{
    for (;; ++pcA, ++pcB)
    {
        const unsigned char a = static_cast<unsigned char>(LowerAscii(*pcA));
        const unsigned char b = static_cast<unsigned char>(LowerAscii(*pcB));
        if (a != b || a == 0)
            return a < b ? -1 : (a > b ? 1 : 0);
    }
}

bool EqualsNoCase(const char* pcA, const char* pcB)
{
    return CompareNoCase(pcA, pcB) == 0;
}

std::string NormaliseName(const char* pcName)
{
    if (!pcName || !*pcName)
        return std::string();
    const bool bRooted = IsSeparator(pcName[0]);
    std::vector<std::string> kKept;
    for (std::string& kComponent : SplitComponents(pcName))
    {
        if (kComponent == ".")
            continue;
        if (kComponent == "..")
        {
            if (!kKept.empty() && kKept.back() != "..")
                kKept.pop_back();
            else if (!bRooted)
                kKept.push_back(kComponent);
            continue;
        }
        kKept.push_back(std::move(kComponent));
    }
    std::string kPath = bRooted ? "/" : "";
    for (std::size_t i = 0; i < kKept.size(); ++i)
    {
        if (i > 0)
            kPath += '/';
        kPath += kKept[i];
    }
    if (kPath.empty())
        kPath = ".";
    return kPath;
}

void SplitLastComponent(const std::string& kPath, std::string& kFolder, std::string& kName)
{
    const std::size_t uiSlash = kPath.rfind('/');
    if (uiSlash == std::string::npos)
    {
        kFolder = ".";
        kName = kPath;
    }
    else
    {
        kFolder = uiSlash == 0 ? "/" : kPath.substr(0, uiSlash);
        kName = kPath.substr(uiSlash + 1);
    }
}

std::uint32_t ResolveName(const char* pcName, ResolvedName& kResolved)
{
    if (!pcName)
        return ERROR_INVALID_PARAMETER;
    // Drive letters name no folder here: like a drive that does not exist.
    if (!*pcName || pcName[1] == ':')
        return ERROR_PATH_NOT_FOUND;
    kResolved.kPath = NormaliseName(pcName);
    if (stat(kResolved.kPath.c_str(), &kResolved.kStat) == 0)
        return ERROR_SUCCESS;
    if (errno != ENOENT && errno != ENOTDIR)
        return ErrorFromErrno(errno);

    // Not there as written: walk it component by component.
    const std::string kNormal = kResolved.kPath;
    const std::vector<std::string> kComponents = SplitComponents(kNormal.c_str());
    std::string kPath = kNormal[0] == '/' ? "/" : "";
    for (std::size_t i = 0; i < kComponents.size(); ++i)
    {
        const bool bLast = i + 1 == kComponents.size();
        std::string kCandidate = JoinPath(kPath, kComponents[i]);
        if (stat(kCandidate.c_str(), &kResolved.kStat) != 0)
        {
            if (errno != ENOENT)
                return errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
            std::string kFound;
            if (!FindNoCase(kPath, kComponents[i], kFound) ||
                stat((kCandidate = JoinPath(kPath, kFound)).c_str(), &kResolved.kStat) != 0)
            {
                if (!bLast)
                    return ERROR_PATH_NOT_FOUND;
                kResolved.kPath = JoinPath(kPath, kComponents[i]);
                return ERROR_FILE_NOT_FOUND;
            }
        }
        if (!bLast && !S_ISDIR(kResolved.kStat.st_mode))
            return ERROR_PATH_NOT_FOUND;
        kPath = std::move(kCandidate);
    }
    kResolved.kPath = kPath;
    return ERROR_SUCCESS;
}
} // namespace korvo::platform::posix

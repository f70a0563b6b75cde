#include "platform/Module.h"

#include "platform/Error.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace korvo::platform
{
namespace
{
// The executable does not move while the process runs: read its name once (into fixed storage, so that
// the first query cannot fail for want of memory and leave no name for the rest of the process).
struct ExecutablePath
{
    char acPath[PATH_MAX];
    std::size_t uiLength = 0;
    std::uint32_t uiError = ERR_SUCCESS;

    ExecutablePath()
    {
        const ssize_t iLength = readlink("/proc/self/exe", acPath, sizeof(acPath));
        if (iLength < 0)
            uiError = ErrorFromErrno(errno);
        else if (static_cast<std::size_t>(iLength) >= sizeof(acPath))
            uiError = ERR_FILENAME_EXCED_RANGE;
        else
            uiLength = static_cast<std::size_t>(iLength);
    }
};

const ExecutablePath& GetExecutablePath()
{
    static const ExecutablePath s_kPath;
    return s_kPath;
}

// Where the executable is loaded, found through its program headers.
const void* GetExecutableBase()
{
    static const void* const s_pvBase = []() -> const void*
    {
        Dl_info kInfo;
        const auto pvHeaders = reinterpret_cast<const void*>(getauxval(AT_PHDR));
        return pvHeaders && dladdr(pvHeaders, &kInfo) != 0 ? kInfo.dli_fbase : nullptr;
    }();
    return s_pvBase;
}

// Bounded copy with the module functions' results: the length, or uiSize when the name was cut.
std::uint32_t CopyName(const char* pcName, std::size_t uiLength, char* pcBuffer, std::uint32_t uiSize)
{
    if (!pcBuffer || uiSize == 0)
    {
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (uiLength >= uiSize)
    {
        std::memcpy(pcBuffer, pcName, uiSize - 1);
        pcBuffer[uiSize - 1] = '\0';
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return uiSize;
    }
    std::memcpy(pcBuffer, pcName, uiLength);
    pcBuffer[uiLength] = '\0';
    return static_cast<std::uint32_t>(uiLength);
}

// The absolute name of the file mapped at pvAddress, from the process's map list; 0 when none is found.
std::size_t MappedFileName(const void* pvAddress, char* pcName, std::size_t uiSize)
{
    std::FILE* pkMaps = std::fopen("/proc/self/maps", "re");
    if (!pkMaps)
        return 0;
    const auto uiAddress = reinterpret_cast<std::uintptr_t>(pvAddress);
    char acLine[PATH_MAX + 128];
    std::size_t uiLength = 0;
    bool bLineStart = true;
    while (uiLength == 0 && std::fgets(acLine, sizeof(acLine), pkMaps))
    {
        const bool bStartsLine = bLineStart;
        char* pcEnd = std::strchr(acLine, '\n');
        bLineStart = pcEnd != nullptr;
        if (!bStartsLine)
            continue; // the rest of a line too long to be a file name of ours
        unsigned long long uiFirst = 0;
        unsigned long long uiLast = 0;
        int iNameOffset = -1;
        // "first-last perms offset device inode   name"
        if (std::sscanf(acLine, "%llx-%llx %*s %*s %*s %*s %n", &uiFirst, &uiLast, &iNameOffset) < 2 ||
            iNameOffset < 0 || uiAddress < uiFirst || uiAddress >= uiLast)
            continue;
        const char* pcMapped = acLine + iNameOffset;
        if (pcMapped[0] != '/' || !pcEnd)
            break;
        *pcEnd = '\0';
        const std::size_t uiMapped = static_cast<std::size_t>(pcEnd - pcMapped);
        if (uiMapped < uiSize)
        {
            std::memcpy(pcName, pcMapped, uiMapped + 1);
            uiLength = uiMapped;
        }
        break;
    }
    std::fclose(pkMaps);
    return uiLength;
}
} // namespace

std::uint32_t ModuleFileName(char* pcBuffer, std::uint32_t uiSize)
{
    const ExecutablePath& kExecutable = GetExecutablePath();
    if (kExecutable.uiError != ERR_SUCCESS)
    {
        ErrorSetLast(kExecutable.uiError);
        return 0;
    }
    return CopyName(kExecutable.acPath, kExecutable.uiLength, pcBuffer, uiSize);
}

std::uint32_t ModuleFileNameOf(const void* pvModule, char* pcBuffer, std::uint32_t uiSize)
{
    if (!pvModule)
        return ModuleFileName(pcBuffer, uiSize);
    Dl_info kInfo;
    if (dladdr(pvModule, &kInfo) == 0 || !kInfo.dli_fname)
    {
        ErrorSetLast(ERR_MOD_NOT_FOUND);
        return 0;
    }
    // The loader keeps a library's name as it found it: absolute, or relative to the folder that was
    // current at load time ("./x.so" through LD_LIBRARY_PATH=.). The system's own record of the mapping
    // names the file wherever the process has moved since.
    // The executable goes by the name it was started with, which /proc/self/exe answers better.
    if (kInfo.dli_fbase == GetExecutableBase())
        return ModuleFileName(pcBuffer, uiSize);
    if (kInfo.dli_fname[0] == '/')
        return CopyName(kInfo.dli_fname, std::strlen(kInfo.dli_fname), pcBuffer, uiSize);
    char acMapped[PATH_MAX];
    const std::size_t uiMapped = MappedFileName(kInfo.dli_fbase, acMapped, sizeof(acMapped));
    if (uiMapped == 0)
    {
        ErrorSetLast(ERR_MOD_NOT_FOUND);
        return 0;
    }
    return CopyName(acMapped, uiMapped, pcBuffer, uiSize);
}
} // namespace korvo::platform

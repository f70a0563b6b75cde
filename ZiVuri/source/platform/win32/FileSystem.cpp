/*
 * Wraps the Windows ANSI file calls behind the platform layer's own types. File times are copied
 * field by field between the platform FILETIME and the system's, and attribute data is unpacked
 * into FileAttributeData. The functions that take a file name check it through HasName first, so a
 * null pointer becomes ERR_INVALID_PARAMETER and the system is never called. FileSetTimes keeps
 * its handle only for the one call and carries the system error past CloseHandle. FolderCreate
 * accepts only rooted paths, turns forward slashes into backslashes and reports an existing folder
 * with one code.
 */
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "platform/OutOfMemory.h"
#include "platform/PathOps.h"
#include "platform/win32/WindowsApi.h"

#include <string>

namespace korvo::platform
{
namespace
{
FILETIME FromSystem(const ::FILETIME& kTime)
{
    // Aggregate order: the platform FILETIME must declare the low word before the high word.
    return FILETIME{kTime.dwLowDateTime, kTime.dwHighDateTime};
}

::FILETIME ToSystem(const FILETIME& kTime)
{
    ::FILETIME kSystem;
    kSystem.dwLowDateTime = kTime.dwLowDateTime;
    kSystem.dwHighDateTime = kTime.dwHighDateTime;
    return kSystem;
}

// A missing name is a bad parameter, as it is on every platform, rather than a name the system looks for.
bool HasName(const char* pcName)
{
    if (!pcName)
        ErrorSetLast(ERR_INVALID_PARAMETER);
    return pcName != nullptr;
}

// Folder creation walks the name by backslashes only.
std::string WithBackslashes(const char* pcPath)
{
    std::string kPath(pcPath);
    // Only '/' is rewritten, so "C:/a/b" becomes "C:\a\b" and every other character stays as it
    // is.
    for (char& c : kPath)
    {
        if (c == '/')
            c = '\\';
    }
    return kPath;
}
} // namespace

bool FileGetAttributeData(const char* pcName, FileAttributeData& kData)
{
    WIN32_FILE_ATTRIBUTE_DATA kSystem;
    // Short-circuit: a null name fails with ERR_INVALID_PARAMETER and the system is never called.
    // On any failure kData is left untouched.
    if (!HasName(pcName) || !::GetFileAttributesExA(pcName, GetFileExInfoStandard, &kSystem))
        return false;
    kData.uiAttributes = kSystem.dwFileAttributes;
    kData.kCreationTime = FromSystem(kSystem.ftCreationTime);
    kData.kLastAccessTime = FromSystem(kSystem.ftLastAccessTime);
    kData.kLastWriteTime = FromSystem(kSystem.ftLastWriteTime);
    // The size comes in two 32-bit halves: size = high * 2^32 + low, so high 1 and low 0 is 4 GiB.
    kData.uiSizeHigh = kSystem.nFileSizeHigh;
    kData.uiSizeLow = kSystem.nFileSizeLow;
    return true;
}

std::uint32_t FileGetAttributes(const char* pcName)
{
    // A null name gives INVALID_ATTRIBUTES without asking the system; otherwise the system's value
    // is returned unchanged.
    return HasName(pcName) ? ::GetFileAttributesA(pcName) : INVALID_ATTRIBUTES;
}

bool FileSetTimes(const char* pcName, const FILETIME* pkCreation, const FILETIME* pkLastAccess,
                  const FILETIME* pkLastWrite)
{
    if (!HasName(pcName))
        return false;
    // Backup semantics let the handle name a folder as well.
    const HANDLE hFile =
        ::CreateFileA(pcName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    // A null pointer passes nullptr to SetFileTime for that time, which leaves that timestamp as
    // it was.
    const ::FILETIME kCreation = pkCreation ? ToSystem(*pkCreation) : ::FILETIME{};
    const ::FILETIME kLastAccess = pkLastAccess ? ToSystem(*pkLastAccess) : ::FILETIME{};
    const ::FILETIME kLastWrite = pkLastWrite ? ToSystem(*pkLastWrite) : ::FILETIME{};
    const BOOL bSet =
        ::SetFileTime(hFile, pkCreation ? &kCreation : nullptr, pkLastAccess ? &kLastAccess : nullptr,
                      pkLastWrite ? &kLastWrite : nullptr);
    // The error is read before CloseHandle, which can overwrite the thread's last error. It is
    // restored only when SetFileTime failed.
    const DWORD uiError = ::GetLastError();
    ::CloseHandle(hFile);
    if (!bSet)
        ErrorSetLast(uiError);
    return bSet != FALSE;
}

bool FileDelete(const char* pcName)
{
    return HasName(pcName) && ::DeleteFileA(pcName) != FALSE;
}

bool FileCopy(const char* pcExisting, const char* pcNew, bool bFailIfExists)
{
    // Both names are checked before the copy. With bFailIfExists true the copy fails when pcNew
    // already exists.
    return HasName(pcExisting) && HasName(pcNew) &&
           ::CopyFileA(pcExisting, pcNew, bFailIfExists ? TRUE : FALSE) != FALSE;
}

std::uint32_t FolderCreate(const char* pcPath)
{
    // Null, empty or relative paths never reach the system: ERR_BAD_PATHNAME is both set as the
    // last error and returned.
    if (!pcPath || !*pcPath || !IsRootedPath(pcPath))
    {
        ErrorSetLast(ERR_BAD_PATHNAME);
        return ERR_BAD_PATHNAME;
    }
    const std::uint32_t uiResult =
        CatchOutOfMemory<std::uint32_t>(ERR_NOT_ENOUGH_MEMORY,
                                        [&]
                                        {
                                            return static_cast<std::uint32_t>(::SHCreateDirectoryExA(
                                                nullptr, WithBackslashes(pcPath).c_str(), nullptr));
                                        });
    // Windows reports an existing folder either way; callers see one code for it.
    const std::uint32_t uiError = uiResult == ERR_FILE_EXISTS ? ERR_ALREADY_EXISTS : uiResult;
    // The last error is set even when the result is success, so it always matches the returned
    // code.
    ErrorSetLast(uiError);
    return uiError;
}

std::uint32_t CurrentFolderGet(char* pcOut, std::uint32_t uiSize)
{
    // With no buffer there is nothing to write into, so the call fails before the system is asked.
    if (!pcOut || uiSize == 0)
    {
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD dwLength = ::GetCurrentDirectoryA(uiSize, pcOut);
    // On success the system returns the length without the terminator. When the buffer is too
    // small it returns the size needed with it. A 12-character folder and uiSize 10 gives 13, so
    // >= catches that case, while a plain failure (0) falls through as 0.
    if (dwLength >= uiSize)
    {
        // The folder does not fit; the buffer was left as it was.
        ErrorSetLast(ERR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The length excludes the terminating null.
    return dwLength;
}
} // namespace korvo::platform

/*
 * Reads and writes named values in INI-style text files, using the IniText helpers to parse and
 * edit the text. A read resolves the file name, loads the whole file and copies out a found value,
 * the caller's default, or a list of names. A write runs under one process-wide mutex: it reads
 * the current text, builds the changed text with IniChange, and skips the write when nothing
 * differs. Otherwise it writes the new text to a temporary file beside the real target and renames
 * it over the target. Failures are reported through ErrorSetLast.
 */
#include "platform/Profile.h"

#include "platform/Error.h"
#include "platform/IniText.h"
#include "platform/OutOfMemory.h"
#include "platform/posix/DiskName.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::platform
{
namespace
{
// Writers of this process take turns, so that no change is lost between reading and replacing a file.
std::mutex& WriterMutex()
{
    // The mutex is built by placement new in static storage, so its destructor never runs and
    // writers called during exit-time destruction still find it.
    alignas(std::mutex) static unsigned char s_aucStorage[sizeof(std::mutex)];
    static std::mutex* s_pkMutex = new (s_aucStorage) std::mutex;
    return *s_pkMutex;
}

// Records the error and returns false, so callers can write `return Fail(...)`.
bool Fail(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return false;
}

// The file's whole text; an absent file reads as empty (bExists false).
bool ReadText(const std::string& kPath, std::string& kText)
{
    const int iFd = open(kPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (iFd < 0)
        return Fail(ErrorFromErrno(errno));
    // The file is read in 16 KiB chunks and appended to kText, so callers pass an empty string.
    char acBuffer[1 << 14];
    for (;;)
    {
        const ssize_t iRead = read(iFd, acBuffer, sizeof(acBuffer));
        if (iRead < 0 && errno == EINTR)
            continue;
        if (iRead <= 0)
        {
            const int iError = errno;
            close(iFd);
            // A read of 0 is end of file and gives true. errno was saved before close, because
            // close may overwrite it.
            return iRead == 0 || Fail(ErrorFromErrno(iError));
        }
        try
        {
            kText.append(acBuffer, static_cast<std::size_t>(iRead));
        }
        catch (const std::bad_alloc&)
        {
            // The descriptor is closed before the allocation failure goes on to CatchOutOfMemory,
            // so it does not leak.
            close(iFd);
            throw;
        }
    }
}

// Needs uiSize of at least 1 and always writes a terminator. Example: "abcdef" into 4 bytes copies
// "abc" plus a terminator and returns 3.
std::uint32_t CopyOut(const std::string& kText, char* pcBuffer, std::uint32_t uiSize)
{
    if (kText.size() < uiSize)
    {
        std::memcpy(pcBuffer, kText.c_str(), kText.size() + 1);
        return static_cast<std::uint32_t>(kText.size());
    }
    std::memcpy(pcBuffer, kText.data(), uiSize - 1);
    pcBuffer[uiSize - 1] = '\0';
    return uiSize - 1;
}

// A list of terminated names, itself ending in a second terminator; a cut list keeps both terminators.
std::uint32_t CopyList(const std::string& kNames, char* pcBuffer, std::uint32_t uiSize)
{
    // Example: names "a\0bc\0" (5 bytes). With uiSize 6 all of it is copied plus a final
    // terminator, returning 5. With uiSize 4 it copies "a\0", adds two terminators and returns 2.
    if (kNames.size() + 1 <= uiSize)
    {
        std::memcpy(pcBuffer, kNames.data(), kNames.size());
        pcBuffer[kNames.size()] = '\0';
        return static_cast<std::uint32_t>(kNames.size());
    }
    // Only a size of 1 reaches here, because the caller rejects 0; the buffer then holds just an
    // empty list.
    if (uiSize < 2)
    {
        pcBuffer[0] = '\0';
        return 0;
    }
    std::memcpy(pcBuffer, kNames.data(), uiSize - 2);
    pcBuffer[uiSize - 2] = '\0';
    pcBuffer[uiSize - 1] = '\0';
    return uiSize - 2;
}

std::string RemoveQuotes(const std::string& kValue)
{
    // Removes one matching pair of single or double quotes only. `""` becomes empty, while `'x`
    // and `'x"` are left unchanged.
    if (kValue.size() >= 2 && (kValue[0] == '"' || kValue[0] == '\'') && kValue.back() == kValue[0])
        return kValue.substr(1, kValue.size() - 2);
    return kValue;
}

std::string TrimEnd(const char* pcText)
{
    // A null default is treated as empty. Only trailing spaces and tabs are removed.
    std::string kText(pcText ? pcText : "");
    while (!kText.empty() && (kText.back() == ' ' || kText.back() == '\t'))
        kText.pop_back();
    return kText;
}

bool WriteAll(int iFd, const std::string& kText)
{
    std::size_t uiDone = 0;
    while (uiDone < kText.size())
    {
        // Short writes continue from where they stopped, and interrupted writes are retried.
        const ssize_t iWritten = write(iFd, kText.data() + uiDone, kText.size() - uiDone);
        if (iWritten < 0 && errno == EINTR)
            continue;
        if (iWritten <= 0)
            return false;
        uiDone += static_cast<std::size_t>(iWritten);
    }
    return true;
}

// Creates a new file beside kTarget with a name nobody else uses.
int CreateTemporary(const std::string& kFolder, const std::string& kName, std::string& kTemporary)
{
    static std::atomic<unsigned> s_uiCounter{0};
    for (int iAttempt = 0; iAttempt < 100; ++iAttempt)
    {
        // The name joins the process id with a process-wide counter. O_EXCL makes sure an existing
        // file is never reused.
        kTemporary = kFolder + "/." + kName + "." + std::to_string(getpid()) + "." +
                     std::to_string(s_uiCounter.fetch_add(1)) + ".tmp";
        const int iFd = open(kTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash tries the next name. Any other error returns at once with errno set.
        if (iFd >= 0 || errno != EEXIST)
            return iFd;
    }
    // After 100 clashes errno is set, so the caller's ErrorFromErrno has a cause to report.
    errno = EEXIST;
    return -1;
}

// Replaces the file at kPath by kText: written beside it, flushed, then renamed over it.
bool ReplaceFile(const std::string& kPath, const std::string& kText, const struct stat* pkOld)
{
    std::string kFolder;
    std::string kName;
    posix::SplitLastComponent(kPath, kFolder, kName);
    std::string kTemporary;
    const int iFd = CreateTemporary(kFolder, kName, kTemporary);
    if (iFd < 0)
        return Fail(ErrorFromErrno(errno));
    // The old file's permission bits (07777 strips the type bits) are copied to the new file.
    // fsync runs before the rename, so the new contents are on disk before the name points to
    // them.
    bool bDone =
        WriteAll(iFd, kText) && (!pkOld || fchmod(iFd, pkOld->st_mode & 07777) == 0) && fsync(iFd) == 0;
    // Saved because close can overwrite errno.
    const int iError = errno;
    bDone = close(iFd) == 0 && bDone;
    if (!bDone || rename(kTemporary.c_str(), kPath.c_str()) != 0)
    {
        // Reports the rename's error when writing succeeded, otherwise the error from writing. The
        // temporary file is removed in both cases.
        const int iRenameError = bDone ? errno : iError;
        unlink(kTemporary.c_str());
        return Fail(ErrorFromErrno(iRenameError));
    }
    // Syncing the folder makes the rename itself durable. A failure here is ignored, and the call
    // still succeeds.
    const int iFolderFd = open(kFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (iFolderFd >= 0)
    {
        fsync(iFolderFd);
        close(iFolderFd);
    }
    return true;
}
} // namespace

std::uint32_t ProfileGetString(const char* pcSection, const char* pcKey, const char* pcDefault,
                               char* pcBuffer, std::uint32_t uiSize, const char* pcFile)
{
    // Without a usable buffer nothing is written and 0 is returned.
    if (!pcBuffer || uiSize == 0)
        return 0;
    pcBuffer[0] = '\0'; // what a call that runs out of memory leaves
    return CatchOutOfMemory<std::uint32_t>(
        0,
        [&]
        {
            std::string kText;
            posix::ResolvedName kName;
            // A name that cannot be resolved is recorded as the last error, but the call goes on
            // with empty text, so the default or an empty list is still returned.
            const std::uint32_t uiFound = pcFile ? posix::ResolveName(pcFile, kName) : ERR_INVALID_PARAMETER;
            const bool bRead = uiFound == ERR_SUCCESS && ReadText(kName.kPath, kText);
            if (uiFound != ERR_SUCCESS)
                ErrorSetLast(uiFound);

            if (!pcSection || !pcKey)
                return CopyList(IniListNames(kText, pcSection), pcBuffer, uiSize);
            std::string kValue;
            if (bRead && IniFindValue(kText, pcSection, pcKey, kValue))
                return CopyOut(RemoveQuotes(kValue), pcBuffer, uiSize);
            // Reached when the file could not be read or the key is absent.
            return CopyOut(TrimEnd(pcDefault), pcBuffer, uiSize);
        });
}

bool ProfileWriteString(const char* pcSection, const char* pcKey, const char* pcValue, const char* pcFile)
{
    if (!pcFile || !IniCanWrite(pcSection, pcKey, pcValue))
        return Fail(ERR_INVALID_PARAMETER);
    return CatchOutOfMemory(false,
                            [&]
                            {
                                // The lock covers the whole read, change and replace sequence, so
                                // two writers in this process cannot overwrite each other's edits.
                                std::lock_guard<std::mutex> kLock(WriterMutex());
                                posix::ResolvedName kName;
                                const std::uint32_t uiFound = posix::ResolveName(pcFile, kName);
                                // A missing file is allowed, and the write then creates it.
                                if (uiFound != ERR_SUCCESS && uiFound != ERR_FILE_NOT_FOUND)
                                    return Fail(uiFound);
                                const bool bExists = uiFound == ERR_SUCCESS;
                                if (bExists && S_ISDIR(kName.kStat.st_mode))
                                    return Fail(ERR_ACCESS_DENIED);
                                std::string kText;
                                if (bExists && !ReadText(kName.kPath, kText))
                                    return false;

                                const std::string kChanged = IniChange(kText, pcSection, pcKey, pcValue);
                                // Unchanged text is not rewritten, so the file on disk stays
                                // untouched.
                                if (bExists && kChanged == kText)
                                    return true;
                                if (!bExists && (!pcKey || !pcValue))
                                    return true; // nothing to remove from a file that is not there
                                // A link is kept: the file it leads to is the one replaced.
                                std::string kTarget = kName.kPath;
                                if (bExists)
                                {
                                    // If realpath fails, the resolved path itself is replaced.
                                    const std::unique_ptr<char, void (*)(void*)> spReal(
                                        realpath(kName.kPath.c_str(), nullptr), std::free);
                                    if (spReal)
                                        kTarget = spReal.get();
                                }
                                // A new file gets no copied mode; its permissions come from the
                                // 0666 passed at creation, reduced by the umask.
                                if (!ReplaceFile(kTarget, kChanged, bExists ? &kName.kStat : nullptr))
                                    return false;
                                ErrorSetLast(ERR_SUCCESS);
                                return true;
                            });
}
} // namespace korvo::platform

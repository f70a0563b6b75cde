/*
 * Runs directory searches over a pattern kept in m_SearchString and normalized by Path::MakeNice,
 * handing each entry name to a callback together with the finder and caller data. Enumerate drives
 * the platform find loop and returns true only when a callback stopped it by returning false.
 * Execute routes entries to the virtual FileCallback through VirtualCallback. FindInDirectory,
 * called for the current entry, rewrites the pattern to step into that folder and enumerates it,
 * overwriting m_FindData, the current entry that GetFullPath also reads.
 */
#include "FileFinder.h"

#include "Logger.h"
#include "Path.h"
#include "platform/AsciiNames.h"
#include "platform/Error.h"
#include "platform/Find.h"

#include <cstring>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\FileFinder";
constexpr unsigned int LINE_EXECUTE_CALLBACK = 43;
constexpr unsigned int LINE_EXECUTE = 73;
constexpr unsigned int NO_REPORT = 0;
} // namespace

FileFinder::FileFinder() : m_SearchString{}, m_Scratch{}, m_FindData{} {}

FileFinder::~FileFinder() = default;

bool FileFinder::FileCallback(const char*)
{
    // The default returns false, so Execute stops after the first entry unless a subclass
    // overrides it.
    return false;
}

void FileFinder::SetSearchString(const char* pcSearch)
{
    Path::MakeNice(m_SearchString, BUFFER_SIZE, pcSearch);
}

bool FileFinder::Enumerate(Callback pfnCallback, void* pvUserData, unsigned int uiReportLine, bool* pbStarted)
{
    const platform::FindHandle hFind = platform::FindFirstEntry(m_SearchString, m_FindData);
    if (hFind == platform::INVALID_FIND_HANDLE)
    {
        const std::uint32_t uiError = platform::ErrorGetLast();
        // A failed first lookup with no error code set counts as a search that started but found
        // nothing; a real error is logged only when a report location is given.
        if (uiError != platform::ERR_SUCCESS && uiReportLine != NO_REPORT)
            Logger::SystemError(SOURCE_NAME, uiReportLine, "FindFirstFile", uiError);
        if (pbStarted)
            *pbStarted = uiError == platform::ERR_SUCCESS;
        return false;
    }
    if (pbStarted)
        *pbStarted = true;
    bool bStopped = false;
    do
    {
        if (!pfnCallback(m_FindData.cFileName, this, pvUserData))
        {
            bStopped = true;
            break;
        }
    } while (platform::FindNextEntry(hFind, m_FindData));
    platform::FindCloseSearch(hFind);
    return bStopped;
}

bool FileFinder::ExecuteCallback(const char* pcSearch, Callback pfnCallback, void* pvUserData)
{
    SetSearchString(pcSearch);
    // A null callback enumerates nothing and returns false, but the search string is still
    // replaced.
    return pfnCallback && Enumerate(pfnCallback, pvUserData, LINE_EXECUTE_CALLBACK);
}

bool FileFinder::Execute(const char* pcSearch)
{
    SetSearchString(pcSearch);
    bool bStarted = true;
    const bool bStopped = Enumerate(VirtualCallback, nullptr, LINE_EXECUTE, &bStarted);
    if (!bStarted)
        Logger::LogWarn(0, 1, "FileFinder: Failed to find a file for\n\t%s\n",
                        pcSearch ? pcSearch : "(null)");
    return bStopped;
}

bool FileFinder::VirtualCallback(const char* pcFileName, FileFinder* pkFinder, void*)
{
    return pkFinder->FileCallback(pcFileName);
}

bool FileFinder::FindInDirectory(Callback pfnCallback, void* pvUserData)
{
    // A null callback returns true without descending.
    return !pfnCallback || Descend(pfnCallback, pvUserData);
}

bool FileFinder::FindInDirectory()
{
    return Descend(VirtualCallback, nullptr);
}

bool FileFinder::Descend(Callback pfnCallback, void* pvUserData)
{
    if (!IsDirectory())
        return true;
    char* pcBackslash = std::strrchr(m_SearchString, '\\');
    if (!pcBackslash)
        return true;
    const std::size_t uiFolder = static_cast<std::size_t>(pcBackslash - m_SearchString);
    const std::size_t uiEntry = std::strlen(m_FindData.cFileName);
    const std::size_t uiTail = std::strlen(pcBackslash);
    // A sub-folder whose search string would not fit is passed over rather than cut.
    if (uiFolder + 1 + uiEntry + uiTail >= BUFFER_SIZE)
        return true;
    // The pattern's last backslash splits folder from tail: for c:\data\*.txt and the entry Sub
    // the new pattern is c:\data\sub\*.txt, lowercased from that backslash on.
    std::memcpy(m_Scratch, m_SearchString, uiFolder + 1);
    std::memcpy(m_Scratch + uiFolder + 1, m_FindData.cFileName, uiEntry);
    std::memcpy(m_Scratch + uiFolder + 1 + uiEntry, pcBackslash, uiTail + 1);
    std::memcpy(m_SearchString, m_Scratch, uiFolder + 1 + uiEntry + uiTail + 1);
    for (char* pc = m_SearchString + uiFolder; *pc; ++pc)
        *pc = platform::LowerAscii(*pc);

    // A stopped inner search ends the descent with false; otherwise the pattern is left as the
    // parent folder followed by *, c:\data\* in the example, not the original tail.
    if (Enumerate(pfnCallback, pvUserData, NO_REPORT))
        return false;
    m_SearchString[uiFolder + 1] = '*';
    m_SearchString[uiFolder + 2] = '\0';
    return true;
}

void FileFinder::GetFullPath(char* pcOut, unsigned int uiSize)
{
    if (!pcOut || uiSize == 0)
        return;
    // The folder part ends at the last * of the pattern: c:\data\*.txt with the entry a.txt gives
    // c:\data\a.txt.
    const char* pcCut = std::strrchr(m_SearchString, '*');
    if (!pcCut)
    {
        // Without a pattern the entry sits in the folder the string names up to its last backslash.
        const char* pcBackslash = std::strrchr(m_SearchString, '\\');
        pcCut = pcBackslash ? pcBackslash + 1 : m_SearchString;
    }
    const std::size_t uiFolder = static_cast<std::size_t>(pcCut - m_SearchString);
    const std::size_t uiEntry = std::strlen(m_FindData.cFileName);
    // The test leaves room for the terminator; a path that would not fit yields an empty string.
    if (uiFolder + uiEntry >= uiSize)
    {
        pcOut[0] = '\0';
        return;
    }
    // memmove allows pcOut to overlap m_SearchString.
    std::memmove(pcOut, m_SearchString, uiFolder);
    std::memcpy(pcOut + uiFolder, m_FindData.cFileName, uiEntry + 1);
}

// Defined here as well, so that the library exports them to callers that take their address.
const unsigned int FileFinder::BUFFER_SIZE;
} // namespace korvo

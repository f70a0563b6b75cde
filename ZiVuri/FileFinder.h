#pragma once

#include "FileTime.h"
#include "FindData.h"
#include "ZiVuriExport.h"

namespace korvo
{
// Enumerates the entries of a folder that match a wildcard pattern and hands each to a callback (a
// function, or FileCallback of a subclass). A callback that wants a recursive walk calls FindInDirectory
// for folder entries, after skipping "." and "..". One finder serves one thread at a time.
class ZIVURI_API FileFinder
{
public:
    // Receives the entry's bare name; true continues the enumeration, false stops it.
    typedef bool (*Callback)(const char* pcFileName, FileFinder* pkFinder, void* pvUserData);

    static const unsigned int BUFFER_SIZE = 260;

    FileFinder();
    virtual ~FileFinder();

    // True when the callback stopped the enumeration; false when every entry was visited or none was found.
    bool ExecuteCallback(const char* pcSearch, Callback pfnCallback, void* pvUserData);
    bool Execute(const char* pcSearch);
    // Enumerates the folder entry being visited with the same pattern; false when the callback stopped.
    bool FindInDirectory(Callback pfnCallback, void* pvUserData);

    // The search string up to its last '*', followed by the entry's name; empty when it does not fit.
    void GetFullPath(char* pcOut, unsigned int uiSize);

    const char* GetSearchString() const { return m_SearchString; }
    const char* GetCurrentFile() const { return m_FindData.cFileName; }
    bool IsDirectory() const { return (m_FindData.dwFileAttributes & 0x10u) != 0; }
    const FILETIME& GetCreationTime() const { return m_FindData.ftCreationTime; }
    const FILETIME& GetLastAccessTime() const { return m_FindData.ftLastAccessTime; }
    const FILETIME& GetLastWriteTime() const { return m_FindData.ftLastWriteTime; }

protected:
    // Called by Execute for every entry; this one stops at once.
    virtual bool FileCallback(const char* pcFileName);
    bool FindInDirectory();

    // The pattern being searched (normal form), the scratch of a descent, and the entry being visited.
    char m_SearchString[BUFFER_SIZE];
    char m_Scratch[BUFFER_SIZE];
    FindData m_FindData;

private:
    void SetSearchString(const char* pcSearch);
    // Runs one enumeration of the search string; true when the callback stopped it. A start that fails with
    // an error is reported at uiReportLine (0: silently) and clears *pbStarted.
    bool Enumerate(Callback pfnCallback, void* pvUserData, unsigned int uiReportLine,
                   bool* pbStarted = nullptr);
    bool Descend(Callback pfnCallback, void* pvUserData);
    static bool VirtualCallback(const char* pcFileName, FileFinder* pkFinder, void* pvUserData);
};
} // namespace korvo

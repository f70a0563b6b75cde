/*
 * Loads numbered strings from text files into a static table and looks them up by number. LoadFile
 * reads a file through PackFileManager, clears the table unless appending, and hands the buffer to
 * ParseFile, which skips // lines and passes each #number# text ### entry to AddString. Every
 * entry is kept in the map ms_Table, and numbers below PAGE_COUNT * PAGE_SIZE also sit in pages of
 * ms_apPages that are allocated on first use and read directly, so Store, Remove and ClearTable
 * must keep both in step. GetString falls back to ms_ErrorString, which Startup sets and Shutdown
 * clears.
 */
#include "StringTable.h"

#include "Logger.h"
#include "PackFileManager.h"
#include "platform/AsciiNames.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace korvo
{
const unsigned int StringTable::TABLE_BUCKETS;
const unsigned int StringTable::PAGE_SIZE;
const unsigned int StringTable::PAGE_COUNT;

// The map holds the entry pointers but deletes nothing itself; ClearTable deletes the entries
// before emptying it.
NiTMap<unsigned int, StringTable::TableEntry*> StringTable::ms_Table(StringTable::TABLE_BUCKETS);
TString<char> StringTable::ms_ErrorString;
NiTArray<char*> StringTable::ms_FileTable;
// Every page starts null and is allocated by Store only when a number in its range is first
// stored.
StringTable::TableEntry** StringTable::ms_apPages[StringTable::PAGE_COUNT] = {};

namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\StringTable";
constexpr unsigned int LINE_STORE = 103;
const char* const ERROR_STRING = "StringTableError";

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first '#' or '/' from pcText on, or null.
char* FindMarker(char* pcText)
{
    return std::strpbrk(pcText, "#/");
}
} // namespace

bool StringTable::Startup()
{
    ms_ErrorString = ERROR_STRING;
    return true;
}

void StringTable::Shutdown()
{
    Logger::Log(0, 0, "\nStringTable Shutdown: The table contains %i strings\n\n",
                static_cast<int>(GetCount()));
    ClearFileTable();
    ClearTable();
    ms_ErrorString = static_cast<const char*>(nullptr);
}

bool StringTable::LoadFile(const char* pcFile, bool bAppend)
{
    NiPointer<MemoryStream> spText = PackFileManager::LoadFileToMemory(pcFile);
    if (!spText || !spText->GetBuffer())
    {
        // A null file name is logged as an empty string.
        Logger::LogError(0, 0, "Failed to load string-file %s\n", pcFile ? pcFile : "");
        return false;
    }
    // The table is cleared only after the load succeeded, so a missing file leaves the old strings
    // in place.
    if (!bAppend)
        ClearTable();
    // ParseFile writes terminators into this buffer, which spText keeps alive until the parse
    // returns.
    return ParseFile(spText->GetBuffer());
}

bool StringTable::RemoveFile(const char*)
{
    Logger::LogError(0, 0, "StringTable::RemoveFile() not implemented!\n");
    return false;
}

const TString<char>& StringTable::GetString(unsigned short usNumber)
{
    // Only the pages are read, with no map lookup: an unallocated page or an empty slot yields
    // ms_ErrorString.
    TableEntry* const* ppkPage = ms_apPages[usNumber / PAGE_SIZE];
    if (ppkPage && ppkPage[usNumber % PAGE_SIZE])
        return ppkPage[usNumber % PAGE_SIZE]->m_String;
    return ms_ErrorString;
}

unsigned int StringTable::GetCount()
{
    return ms_Table.GetCount();
}

StringTable::TableEntry* StringTable::Find(unsigned int uiNumber)
{
    // Example: if PAGE_SIZE were 256, number 300 would be slot 44 of page 1; numbers past the
    // pages are looked up in the map.
    if (uiNumber < PAGE_COUNT * PAGE_SIZE)
    {
        TableEntry* const* ppkPage = ms_apPages[uiNumber / PAGE_SIZE];
        return ppkPage ? ppkPage[uiNumber % PAGE_SIZE] : nullptr;
    }
    TableEntry* pkEntry = nullptr;
    return ms_Table.GetAt(uiNumber, pkEntry) ? pkEntry : nullptr;
}

// The number must not be held yet: the entry goes to the head of its chain without a walk along it.
bool StringTable::Store(unsigned int uiNumber, TableEntry* pkEntry)
{
    // Numbers beyond the pages live only in the map.
    if (uiNumber >= PAGE_COUNT * PAGE_SIZE)
        return ms_Table.SetNewAt(uiNumber, pkEntry);
    TableEntry**& ppkPage = ms_apPages[uiNumber / PAGE_SIZE];
    if (!ppkPage)
    {
        // calloc zeroes the page, so unused slots read as null in Find, GetString and ClearTable.
        ppkPage = static_cast<TableEntry**>(std::calloc(PAGE_SIZE, sizeof(TableEntry*)));
        if (!ppkPage)
            return false;
    }
    // The map insert comes first, so a failed insert leaves the slot empty; the page stays and
    // ClearTable frees it.
    if (!ms_Table.SetNewAt(uiNumber, pkEntry))
        return false;
    ppkPage[uiNumber % PAGE_SIZE] = pkEntry;
    return true;
}

// Only the pointers are cleared; deleting the entry is the caller's job, as AddString does.
void StringTable::Remove(unsigned int uiNumber)
{
    ms_Table.RemoveAt(uiNumber);
    if (uiNumber >= PAGE_COUNT * PAGE_SIZE)
        return;
    if (TableEntry** ppkPage = ms_apPages[uiNumber / PAGE_SIZE])
        ppkPage[uiNumber % PAGE_SIZE] = nullptr;
}

bool StringTable::ParseFile(char* pcText)
{
    if (!pcText)
        return false;
    char* pcAt = pcText;
    while (char* pcMarker = FindMarker(pcAt))
    {
        // A "//" comments out the rest of its line; with no newline after it the rest of the text
        // is comment and the parse ends successfully.
        if (pcMarker[0] == '/' && pcMarker[1] == '/')
        {
            char* pcLineEnd = std::strchr(pcMarker, '\n');
            if (!pcLineEnd)
                return true;
            pcAt = pcLineEnd + 1;
            continue;
        }

        // The number runs from the marker to the next '#'.
        char* pcNumberEnd = std::strchr(pcMarker + 1, '#');
        if (!pcNumberEnd)
        {
            Logger::LogError(0, 0, "Syntax Error in Language File: Expected string number, found:\n%s\n",
                             pcMarker);
            return false;
        }
        // A negative number wraps to a large unsigned value, which lands in the map rather than
        // the pages.
        const unsigned int uiNumber = static_cast<unsigned int>(platform::ParseInt32(pcMarker + 1));
        // A duplicate aborts the parse; entries added before it stay in the table.
        if (Find(uiNumber))
        {
            Logger::LogError(0, 0, "Error in Language File: Index (%i) already used\n",
                             static_cast<int>(uiNumber));
            return false;
        }

        char* pcContent = pcNumberEnd + 1;
        while (IsSpace(*pcContent))
            ++pcContent;
        char* pcEnd = std::strchr(pcContent, '#');
        // The text ends at its first '#', which must start "###"; example: "#5# a#b ###" fails
        // because that '#' is followed by 'b'.
        if (!pcEnd || pcEnd[1] != '#' || pcEnd[2] != '#')
        {
            Logger::LogError(0, 0, "Syntax Error in Language File: Expected end of string, found:\n%s\n",
                             pcEnd ? pcEnd : "(null)");
            return false;
        }
        char* pcContentEnd = pcEnd;
        // Trailing whitespace is cut; text of whitespace only becomes an empty string, since the
        // loop stops at pcContent.
        while (pcContentEnd > pcContent && IsSpace(pcContentEnd[-1]))
            --pcContentEnd;
        *pcContentEnd = '\0';
        if (!AddString(uiNumber, pcContent))
            return false;
        // Scanning resumes right after the "###".
        pcAt = pcEnd + 3;
    }
    return true;
}

bool StringTable::AddString(unsigned int uiNumber, const char* pcText)
{
    // The old entry is deleted before Remove clears its pointers, so no slot is left pointing at
    // freed memory.
    if (TableEntry* pkOld = Find(uiNumber))
    {
        delete pkOld;
        Logger::LogWarn(0, 1, "StringTable: Index %i already used!\n", static_cast<int>(uiNumber));
        Remove(uiNumber);
    }

    TableEntry* pkEntry = new (std::nothrow) TableEntry;
    bool bStored = pkEntry != nullptr;
    // Text without '\r' is set directly, with no temporary copy.
    if (bStored && !std::strchr(pcText, '\r'))
    {
        bStored = pkEntry->m_String.Set(pcText);
    }
    else if (bStored)
    {
        // Carriage returns go; line feeds stay.
        char* pcCopy = static_cast<char*>(std::malloc(std::strlen(pcText) + 1));
        bStored = pcCopy != nullptr;
        if (bStored)
        {
            char* pcTo = pcCopy;
            for (const char* pcFrom = pcText; *pcFrom; ++pcFrom)
            {
                if (*pcFrom != '\r')
                    *pcTo++ = *pcFrom;
            }
            *pcTo = '\0';
            bStored = pkEntry->m_String.Set(pcCopy);
            std::free(pcCopy);
        }
    }
    // On any failure the new entry is deleted; the replaced old entry is already gone, so the
    // number ends up unset.
    if (!bStored || !Store(uiNumber, pkEntry))
    {
        delete pkEntry;
        Logger::LogError(0, 0, "%s@%i: OUT OF MEMORY\n", SOURCE_NAME, LINE_STORE);
        return false;
    }
    return true;
}

void StringTable::ClearTable()
{
    // The indexed entries go in ascending order, near the order they were made in, which is kinder to the
    // heap than the map's bucket order; the map is walked only for the numbers beyond the index.
    unsigned int uiIndexed = 0;
    for (TableEntry**& ppkPage : ms_apPages)
    {
        for (unsigned int ui = 0; ppkPage && ui < PAGE_SIZE; ++ui)
        {
            if (ppkPage[ui])
            {
                // Each deleted entry is counted so the map walk below can be skipped when the
                // pages held all of them.
                delete ppkPage[ui];
                ++uiIndexed;
            }
        }
        // free also accepts the null pages that were never allocated.
        std::free(ppkPage);
        ppkPage = nullptr;
    }
    // The map is walked only when it holds more entries than the pages did, which means some
    // numbers lie beyond the pages.
    NiTMapIterator pos = uiIndexed < ms_Table.GetCount() ? ms_Table.GetFirstPos() : nullptr;
    while (pos)
    {
        unsigned int uiNumber = 0;
        TableEntry* pkEntry = nullptr;
        ms_Table.GetNext(pos, uiNumber, pkEntry);
        // Entries below the page range were already deleted with their pages and must not be
        // deleted again.
        if (uiNumber >= PAGE_COUNT * PAGE_SIZE)
            delete pkEntry;
    }
    ms_Table.RemoveAll();
}

void StringTable::ClearFileTable()
{
    // Each name in ms_FileTable is released with free before the array is emptied.
    for (unsigned int ui = 0; ui < ms_FileTable.GetSize(); ++ui)
        std::free(ms_FileTable.GetAt(ui));
    ms_FileTable.RemoveAll();
}
} // namespace korvo

#pragma once

#include "TString.h"
#include "ZiVuriExport.h"

#include <NiTArray.h>
#include <NiTMap.h>

namespace korvo
{
// The process-wide table of localised texts, addressed by number. Language files hold numbered entries
// "#number# text ###" and "//" comments; they are loaded whole through the pack file manager, so they may
// lie in a pack archive or on disk. A number without a text yields the error string. Loading and lookups
// belong to the host's main thread; nothing is locked.
class ZIVURI_API StringTable
{
public:
    struct TableEntry
    {
        TString<char> m_String;
    };

    // Every number a lookup can name has a bucket of its own.
    static const unsigned int TABLE_BUCKETS = 65536;

    // Sets the error string to "StringTableError".
    static bool Startup();
    // Reports the number of texts, then empties the tables and releases the error string.
    static void Shutdown();

    // Parses the whole file into the table, emptied first unless bAppend; texts read before a syntax error
    // stay. A file that cannot be loaded leaves the table as it was.
    static bool LoadFile(const char* pcFile, bool bAppend);
    static bool RemoveFile(const char* pcFile);

    // The text of the number, or the error string. Valid until the entry is replaced or the table emptied.
    static const TString<char>& GetString(unsigned short usNumber);

    // The texts by number (the table owns its entries), the text of a missing number and the names of the
    // files loaded; readable by hosts and tests, changed through the operations above.
    static NiTMap<unsigned int, TableEntry*> ms_Table;
    static TString<char> ms_ErrorString;
    static NiTArray<char*> ms_FileTable;

private:
    friend class GlobalSettings;

    static bool ParseFile(char* pcText);
    static bool AddString(unsigned int uiNumber, const char* pcText);
    static void ClearTable();
    static void ClearFileTable();
};
} // namespace korvo

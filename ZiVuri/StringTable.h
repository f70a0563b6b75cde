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

    static const unsigned int TABLE_BUCKETS = 207;
    // Beside the table, the numbers a lookup can name (0 to 65535) are indexed in pages of this many entry
    // pointers, made when first needed, so lookups and the parser's "already used" test skip the chains.
    static const unsigned int PAGE_SIZE = 256;
    static const unsigned int PAGE_COUNT = 65536 / PAGE_SIZE;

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

    // The number of texts held.
    static unsigned int GetCount();
    // Calls fnVisit(number, text) for every text held: numbers 0 to 65535 in ascending order, then the
    // larger ones.
    template <class F> static void ForEachString(F fnVisit)
    {
        for (unsigned int uiPage = 0; uiPage < PAGE_COUNT; ++uiPage)
        {
            TableEntry* const* ppkPage = ms_apPages[uiPage];
            for (unsigned int ui = 0; ppkPage && ui < PAGE_SIZE; ++ui)
            {
                if (ppkPage[ui])
                    fnVisit(uiPage * PAGE_SIZE + ui,
                            static_cast<const TString<char>&>(ppkPage[ui]->m_String));
            }
        }
        NiTMapIterator pos = ms_Table.GetFirstPos();
        while (pos)
        {
            unsigned int uiNumber = 0;
            TableEntry* pkEntry = nullptr;
            ms_Table.GetNext(pos, uiNumber, pkEntry);
            if (uiNumber >= PAGE_COUNT * PAGE_SIZE)
                fnVisit(uiNumber, static_cast<const TString<char>&>(pkEntry->m_String));
        }
    }

    // Every text by number (the table owns its entries), the text of a missing number and the names of the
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

    static TableEntry* Find(unsigned int uiNumber);
    static bool Store(unsigned int uiNumber, TableEntry* pkEntry);
    static void Remove(unsigned int uiNumber);

    // The index of the numbers 0 to 65535: the entries of ms_Table they name, or null.
    static TableEntry** ms_apPages[PAGE_COUNT];
};
} // namespace korvo

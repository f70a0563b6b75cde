/*
 * Tests StringTable, which parses language files of entries written as #number# text ### into a
 * table of texts keyed by number and answers lookups, falling back to a shared error string. Files
 * may replace the table or append to it, numbers already used are rejected, and malformed input is
 * logged with the text from where parsing stopped. The fixture starts the table before each test
 * and shuts it down after, also closing pack archives. Load writes the text to lang.txt, and Texts
 * collects every entry through ForEachString and checks the total against GetCount. Files inside
 * pack archives and an allocation sweep over LoadFile are covered too.
 */
#include "support/AllocationSweep.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <PackFileManager.h>
#include <StringTable.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// These are the prefixes of the two syntax errors. The logged message continues with the rest of
// the text from the point of failure, or with (null) when the text ran out.
const char* const NO_END = "Syntax Error in Language File: Expected end of string, found:\n";
const char* const NO_NUMBER = "Syntax Error in Language File: Expected string number, found:\n";

class StringTableTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        StringTable::Startup();
    }
    void TearDown() override
    {
        StringTable::Shutdown();
        PackFileManager::ClosePackFiles();
        CapturingLoggerTest::TearDown();
    }

    // Loads kText (written to a file) into an empty table.
    bool Load(const std::string& kText, bool bAppend = false)
    {
        // Each call rewrites the same lang.txt; with bAppend false the table is cleared first.
        return StringTable::LoadFile(m_kFolder.Write("lang.txt", kText).c_str(), bAppend);
    }

    // Every text held, by number.
    static std::map<unsigned int, std::string> Texts()
    {
        std::map<unsigned int, std::string> kTexts;
        StringTable::ForEachString([&kTexts](unsigned int uiNumber, const TString<char>& kText)
                                   { EXPECT_TRUE(kTexts.emplace(uiNumber, kText.GetString()).second); });
        EXPECT_EQ(kTexts.size(), StringTable::GetCount());
        return kTexts;
    }

    ScratchFolder m_kFolder;
};

// Text is trimmed and carriage returns are dropped. // starts a comment only outside an entry,
// while a lone / there, or a # or ## inside text, is an error. A non-numeric number reads as 0,
// and words outside entries without # or / are skipped. A duplicate number stops parsing, but the
// entries before it are kept.
TEST_F(StringTableTest, ParsesNumberedEntriesAndReportsEveryMalformedOne)
{
    const std::string kLongText(1 << 20, 'x');
    const struct
    {
        std::string kText;
        bool bParsed;
        std::map<unsigned int, std::string> kTexts;
        std::vector<std::string> kErrors;
    } akCases[] = {
        {"#12# Hello ###", true, {{12, "Hello"}}, {}},
        {"#7#\r\nTwo\r\nlines\r\n###", true, {{7, "Two\nlines"}}, {}},
        {"#7#\rTwo\rlines\r###", true, {{7, "Twolines"}}, {}}, // every carriage return goes, lone ones too
        {"#7#\nTwo\r\r\nlines\r\r###", true, {{7, "Two\nlines"}}, {}},
        {"// #5# not a string ###\n#6# six ###", true, {{6, "six"}}, {}},
        {"#1# one ###\n// comment to the end", true, {{1, "one"}}, {}},
        {"", true, {}, {}},
        {"plain words, no entries\n", true, {}, {}},
        {"#4#  a // b / c\tand more  ###", true, {{4, "a // b / c\tand more"}}, {}},
        {"#8####", true, {{8, ""}}, {}},
        {"#abc# zero ###", true, {{0, "zero"}}, {}},
        {"# 65535 # last\n###", true, {{65535, "last"}}, {}},
        {"#1#a###junk between#2#b###", true, {{1, "a"}, {2, "b"}}, {}},
        {"#3# text", false, {}, {NO_END + std::string("(null)\n")}},
        {"#3# text\n", false, {}, {NO_END + std::string("(null)\n")}},
        {"#1# one ###\n#3# a # b ###", false, {{1, "one"}}, {NO_END + std::string("# b ###\n")}},
        {"#3# a ## b", false, {}, {NO_END + std::string("## b\n")}},
        {"#1# one ###\n#2 two", false, {{1, "one"}}, {NO_NUMBER + std::string("#2 two\n")}},
        {"a / b", false, {}, {NO_NUMBER + std::string("/ b\n")}},
        {"#1# one ###\n#1# again ###\n#2# two ###",
         false,
         {{1, "one"}},
         {"Error in Language File: Index (1) already used\n"}},
        {"#9# " + kLongText + " ###", true, {{9, kLongText}}, {}},
        {kLongText + "\n#9# after a long line ###", true, {{9, "after a long line"}}, {}},
    };
    for (const auto& kCase : akCases)
    {
        // Only the first 60 characters go into failure messages, since two of the cases are a
        // megabyte long.
        const std::string kShown = kCase.kText.substr(0, 60);
        GetLogger().Clear();
        if (kCase.kText.empty())
        {
            // An empty file does not load at all; the parser itself takes an empty text.
            EXPECT_FALSE(Load(""));
            EXPECT_EQ(GetTexts(), std::vector<std::string>{"Failed to load string-file " +
                                                           m_kFolder / "lang.txt" + "\n"});
            continue;
        }
        EXPECT_EQ(Load(kCase.kText), kCase.bParsed) << kShown;
        EXPECT_EQ(Texts(), kCase.kTexts) << kShown;
        std::vector<LogEntry> kExpected;
        for (const std::string& kError : kCase.kErrors)
            kExpected.push_back(Error(0, 0, kError));
        // Each case's errors must match the log entries exactly, in order and at error level.
        EXPECT_EQ(GetEntries(), kExpected) << kShown;
    }
}

TEST_F(StringTableTest, LookupsFallBackToTheErrorString)
{
    // 70000 is stored even though it lies above the 16-bit lookup range.
    ASSERT_TRUE(Load("#1# one ###\n#70000# beyond a lookup ###\n#65535# last ###\n#256# page ###"));
    EXPECT_EQ(StringTable::GetString(1), "one");
    EXPECT_EQ(StringTable::GetString(2), "StringTableError");
    // The cast wraps 70000 to 70000 − 65536 = 4464, which holds no text, so the error string comes
    // back.
    EXPECT_EQ(StringTable::GetString(static_cast<unsigned short>(70000)), "StringTableError");
    // Every miss returns the one ms_ErrorString object itself.
    EXPECT_EQ(&StringTable::GetString(3), &StringTable::ms_ErrorString);
    EXPECT_EQ(StringTable::GetString(65535), "last");
    EXPECT_EQ(StringTable::GetString(256), "page");
    EXPECT_EQ(StringTable::GetString(255), "StringTableError");
    EXPECT_EQ(Texts(), (std::map<unsigned int, std::string>{
                           {1, "one"}, {256, "page"}, {65535, "last"}, {70000, "beyond a lookup"}}));

    StringTable::Shutdown();
    // The shutdown count includes the entry above 65535.
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Info(0, 0, "\nStringTable Shutdown: The table contains 4 strings\n\n")});
    EXPECT_TRUE(StringTable::GetString(1).IsNull()); // no error string until the next start-up
    StringTable::Startup();
    EXPECT_EQ(StringTable::GetString(1), "StringTableError");
}

TEST_F(StringTableTest, TheMapHoldsEveryTextByItsBucket)
{
    // 1, 208 and 415 share bucket 1 (each newer one at the head of its chain); 70000 lies in bucket 34.
    ASSERT_TRUE(Load("#1# one ###\n#208# b ###\n#70000# c ###\n#415# d ###"));
    // The bucket is the number mod 207: 1, 208 and 415 all leave 1, and 70000 leaves 34 because
    // 207 × 338 = 69966.
    EXPECT_EQ(StringTable::ms_Table.GetHashSize(), 207u);
    EXPECT_EQ(StringTable::ms_Table.GetCount(), 4u);
    std::vector<std::pair<unsigned int, std::string>> kWalk;
    NiTMapIterator pos = StringTable::ms_Table.GetFirstPos();
    while (pos)
    {
        unsigned int uiNumber = 0;
        StringTable::TableEntry* pkEntry = nullptr;
        StringTable::ms_Table.GetNext(pos, uiNumber, pkEntry);
        kWalk.emplace_back(uiNumber, pkEntry->m_String.GetString());
    }
    // The walk goes bucket by bucket from the lowest, and within a bucket from the newest entry.
    EXPECT_EQ(kWalk, (std::vector<std::pair<unsigned int, std::string>>{
                         {415, "d"}, {208, "b"}, {1, "one"}, {70000, "c"}}));
    StringTable::TableEntry* pkEntry = nullptr;
    ASSERT_TRUE(StringTable::ms_Table.GetAt(208, pkEntry));
    // GetString returns the text stored inside the map's entry.
    EXPECT_EQ(&StringTable::GetString(208), &pkEntry->m_String);

    // Appending adds to the four existing entries, while the load without append leaves only its
    // own entry.
    ASSERT_TRUE(Load("#5# five ###", true));
    EXPECT_EQ(StringTable::ms_Table.GetCount(), 5u);
    ASSERT_TRUE(Load("#6# six ###"));
    EXPECT_EQ(StringTable::ms_Table.GetCount(), 1u);
    EXPECT_TRUE(StringTable::ms_Table.GetAt(6, pkEntry));
    EXPECT_FALSE(StringTable::ms_Table.GetAt(1, pkEntry));
}

TEST_F(StringTableTest, FilesReplaceOrAppendAndAMissingFileKeepsTheTable)
{
    ASSERT_TRUE(Load("#1# one ###"));
    ASSERT_TRUE(Load("#2# two ###", true));
    EXPECT_EQ(Texts(), (std::map<unsigned int, std::string>{{1, "one"}, {2, "two"}}));

    // The duplicate #2# stops this load at once, so #3# is never added.
    EXPECT_FALSE(Load("#2# again ###\n#3# three ###", true)); // numbers of earlier files count as used
    // The first 99999 is kept before its duplicate stops the load; only lookups are limited to 16
    // bits.
    EXPECT_FALSE(Load("#99999# big ###\n#99999# again ###", true));
    EXPECT_EQ(Texts(), (std::map<unsigned int, std::string>{{1, "one"}, {2, "two"}, {99999, "big"}}));

    GetLogger().Clear();
    const std::string kMissing = m_kFolder / "missing.txt";
    // A file that cannot be read logs an error and leaves the table as it was, even with append
    // off.
    EXPECT_FALSE(StringTable::LoadFile(kMissing.c_str(), false));
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(0, 0, "Failed to load string-file " + kMissing + "\n")});
    EXPECT_EQ(Texts(), (std::map<unsigned int, std::string>{{1, "one"}, {2, "two"}, {99999, "big"}}));

    ASSERT_TRUE(Load("#3# three ###"));
    EXPECT_EQ(Texts(), (std::map<unsigned int, std::string>{{3, "three"}}));

    // The text ends at a zero byte.
    ASSERT_TRUE(Load(std::string("#4# four ###\0#5# five ###", 25)));
    // The entry after the zero byte is never read, and the replacing load has already dropped 3.
    EXPECT_EQ(Texts(), (std::map<unsigned int, std::string>{{4, "four"}}));

    GetLogger().Clear();
    EXPECT_FALSE(StringTable::RemoveFile(kMissing.c_str()));
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(0, 0, "StringTable::RemoveFile() not implemented!\n")});
}

TEST_F(StringTableTest, LanguageFilesComeFromPackArchives)
{
    ZipWriter kZip;
    kZip.AddDeflated("text/de.txt", "#1# Eins ###\r\n#2# Zwei ###\r\n");
    kZip.AddStored("padding.bin", std::string(200, '#'));
    // The archive sits in game/ and holds text/de.txt, while nothing is written to that path on
    // disk.
    const std::string kArchive = m_kFolder.Write("game/data.kvf", kZip.Build());
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    EXPECT_FALSE(m_kFolder.Exists("game/text/de.txt"));

    // A path under the archive's folder finds the entry with case ignored, so Game/Text/DE.txt
    // matches text/de.txt.
    ASSERT_TRUE(StringTable::LoadFile((m_kFolder / "Game/Text/DE.txt").c_str(), false));
    // CRLF line endings and surrounding spaces are dropped as in plain files.
    EXPECT_EQ(Texts(), (std::map<unsigned int, std::string>{{1, "Eins"}, {2, "Zwei"}}));
}
// Registers LoadFile with the allocation sweep. Setup starts the table and writes a file whose
// path Keep holds, the operation loads that file replacing the table, and the last step shuts the
// table down.
const SweepTable s_kStringTableSweep{
    SweepWith("StringTable::LoadFile",
              [](SweepContext& kContext)
              {
                  StringTable::Startup();
                  const char* pcFile = kContext.Keep(kContext.GetFolder().Write(
                      "Text/EN.txt", "#1# one ###\r\n#2#\r\nTwo\r\nlines\r\n###\n#70000# big ###"));
                  return SweepOperation{[pcFile] { return StringTable::LoadFile(pcFile, false); },
                                        {},
                                        [] { StringTable::Shutdown(); }};
              }),
};
} // namespace

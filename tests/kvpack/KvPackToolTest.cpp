// The kvpack tool, run in-process on scratch folders: what each command writes, its exit code, and what
// reaches the disk.
#include "KvPackTool.h"
#include "ProgressLine.h"

#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <ZiVuri/KvPackFile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

namespace korvo::test
{
namespace
{
namespace fs = std::filesystem;

// Everything one run of the tool produces: its exit code and all it wrote to each stream.
struct Outcome
{
    int iCode;
    std::string kOut;
    std::string kErr;
};

// Runs the tool in-process with both streams captured in strings, so a test can compare the whole
// output exactly. Each call builds a fresh tool, so no run sees state left by another.
Outcome RunKvPack(const std::vector<std::string>& kWords)
{
    std::ostringstream kOut;
    std::ostringstream kErr;
    kvpack::KvPackTool kTool(kOut, kErr, false);
    const int iCode = kTool.Run(kWords);
    return {iCode, kOut.str(), kErr.str()};
}

// Uses a seeded mt19937, so a given seed yields the same bytes on every run. Only the low byte of
// each draw is kept. The round-trip tests expect such bytes to be stored rather than deflated.
std::string RandomBytes(std::size_t uiSize, unsigned int uiSeed)
{
    std::mt19937 kRandom(uiSeed);
    std::string kBytes(uiSize, '\0');
    for (char& c : kBytes)
        c = static_cast<char>(kRandom() & 0xFF);
    return kBytes;
}

// Formats the value as eight zero-padded lower-case hex digits, the form the verify message uses
// for CRC-32 values.
std::string Hex(std::uint32_t uiValue)
{
    char ac[16];
    std::snprintf(ac, sizeof(ac), "%08x", static_cast<unsigned int>(uiValue));
    return ac;
}

// Every file below the folder, by its name relative to it.
std::set<std::string> FilesBelow(const std::string& kFolder)
{
    std::set<std::string> kFiles;
    // generic_string gives '/' separators on every platform, so the results compare directly with
    // names written using '/'.
    for (const auto& kEntry : fs::recursive_directory_iterator(kFolder))
    {
        if (kEntry.is_regular_file())
            kFiles.insert(fs::relative(kEntry.path(), kFolder).generic_string());
    }
    return kFiles;
}

std::uint64_t FileSize(const std::string& kName)
{
    return fs::file_size(kName);
}

// The archive, its comment making up the 150 bytes that the library's reader needs at least.
bool WriteArchive(ZipWriter& kWriter, const std::string& kName)
{
    // Build runs once only to measure the archive; the comment then supplies the missing bytes.
    // For example, a 120-byte archive gets a 30-byte comment. Larger archives are written
    // unchanged.
    const std::size_t uiSize = kWriter.Build().size();
    if (uiSize < 150)
        kWriter.SetComment(std::string(150 - uiSize, ' '));
    return kWriter.WriteTo(kName);
}

// A folder of text that deflates, bytes that do not, an empty file and nested folders.
class KvPackRoundTripTest : public ::testing::Test
{
protected:
    // Four files cover both storage methods: text that deflates, random bytes that stay stored, an
    // empty file, and zeros that deflate. Two of them sit in nested folders.
    void SetUp() override
    {
        std::string kText;
        // 400 lines that differ only in their number give text with long repeats.
        for (int i = 0; i < 400; ++i)
            kText += "line " + std::to_string(i) + " of a text that deflates well\n";
        m_kFiles = {{"readme.txt", kText},
                    {"Data/Blob.bin", RandomBytes(10000, 7)},
                    {"Data/Deep/empty.dat", ""},
                    {"Data/Deep/zeros.raw", std::string(3000, '\0')}};
        for (const auto& kFile : m_kFiles)
            m_kScratch.Write("src/" + kFile.first, kFile.second);
    }

    // The sum of all source sizes, as text. This is the byte count that create and verify report.
    std::string TotalSize() const
    {
        std::size_t uiTotal = 0;
        for (const auto& kFile : m_kFiles)
            uiTotal += kFile.second.size();
        return std::to_string(uiTotal);
    }

    ScratchFolder m_kScratch;
    std::vector<std::pair<std::string, std::string>> m_kFiles;
};

TEST_F(KvPackRoundTripTest, CreateVerifyExtractGiveBackEveryByte)
{
    const std::string kArchive = m_kScratch / "out.kvf";
    const Outcome kCreate = RunKvPack({"create", kArchive, m_kScratch / "src"});
    ASSERT_EQ(0, kCreate.iCode) << kCreate.kErr;
    // create reports the entry count, the total size before packing, and the archive's size on
    // disk.
    EXPECT_EQ("created " + kArchive + ": 4 entries, " + TotalSize() + " bytes in " +
                  std::to_string(FileSize(kArchive)) + " bytes\n",
              kCreate.kOut);
    EXPECT_EQ("", kCreate.kErr);

    const Outcome kVerify = RunKvPack({"verify", kArchive});
    EXPECT_EQ(0, kVerify.iCode) << kVerify.kErr;
    // verify must report the same count and total, with every CRC-32 matching.
    EXPECT_EQ(kArchive + ": 4 entries, " + TotalSize() + " bytes, all CRC-32 match\n", kVerify.kOut);

    // Extracts into a new folder. Every byte and every name must then match the sources, with
    // nothing extra.
    const Outcome kExtract = RunKvPack({"extract", kArchive, "--to", m_kScratch / "copy"});
    ASSERT_EQ(0, kExtract.iCode) << kExtract.kErr;
    EXPECT_EQ("extracted 4 of 4 entries to " + (m_kScratch / "copy") + "\n", kExtract.kOut);
    std::set<std::string> kExpectedNames;
    for (const auto& kFile : m_kFiles)
    {
        kExpectedNames.insert(kFile.first);
        EXPECT_EQ(kFile.second, m_kScratch.Read("copy/" + kFile.first)) << kFile.first;
    }
    // Comparing the sets of names catches extra files as well as missing ones. It also shows that
    // the empty file and the nested folders were recreated.
    EXPECT_EQ(kExpectedNames, FilesBelow(m_kScratch / "copy"));
}

TEST_F(KvPackRoundTripTest, ListShowsWhatDeflateHelpedAndTheTotals)
{
    const std::string kArchive = m_kScratch / "out.kvf";
    ASSERT_EQ(0, RunKvPack({"create", kArchive, m_kScratch / "src"}).iCode);

    // The library reads what kvpack wrote: the same entries, deflated where that helped.
    NiPointer<KvPackFile> spArchive =
        KvPackFile::OpenFile(kArchive.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING);
    ASSERT_TRUE(spArchive);
    // The entry order here matches the order the list output below expects: readme.txt,
    // Data/Blob.bin, Data/Deep/empty.dat, Data/Deep/zeros.raw.
    const NiTArray<KvPackFile::Content*>& kContents = spArchive->GetContents();
    ASSERT_EQ(4u, kContents.GetSize());
    const unsigned int uiTextPacked = kContents.GetAt(0)->m_uiCompressedSize;
    const unsigned int uiZerosPacked = kContents.GetAt(3)->m_uiCompressedSize;
    // In ZIP, method 8 is deflate and method 0 is stored.
    EXPECT_EQ(8u, kContents.GetAt(0)->m_uiMethod);
    EXPECT_EQ(0u, kContents.GetAt(1)->m_uiMethod); // random bytes
    EXPECT_EQ(0u, kContents.GetAt(2)->m_uiMethod); // empty
    EXPECT_EQ(8u, kContents.GetAt(3)->m_uiMethod);
    // Drops the only reference held here, so the archive is released before kvpack opens it again.
    spArchive = nullptr;

    const Outcome kList = RunKvPack({"list", kArchive});
    EXPECT_EQ(0, kList.iCode);
    char acExpected[1024];
    // Columns are right-aligned in 12 characters. The total line adds the raw sizes, 10000 + 0 +
    // 3000 + the text, and the packed sizes read from the library.
    std::snprintf(acExpected, sizeof(acExpected),
                  "        Size       Packed  Method    Name\n"
                  "%12zu %12u  deflate   readme.txt\n"
                  "       10000        10000  stored    Data/Blob.bin\n"
                  "           0            0  stored    Data/Deep/empty.dat\n"
                  "        3000 %12u  deflate   Data/Deep/zeros.raw\n"
                  "%12zu %12u            4 entries\n",
                  m_kFiles[0].second.size(), uiTextPacked, uiZerosPacked, 13000 + m_kFiles[0].second.size(),
                  10000 + uiZerosPacked + uiTextPacked);
    EXPECT_EQ(acExpected, kList.kOut);
}

TEST(KvPackCreateTest, SmallArchiveIsPaddedToWhatTheReaderNeeds)
{
    ScratchFolder kScratch;
    kScratch.Write("src/a", "x");
    const std::string kArchive = kScratch / "tiny.kvf";
    ASSERT_EQ(0, RunKvPack({"create", kArchive, kScratch / "src"}).iCode);
    // One byte of content makes an archive below 150 bytes, so padding brings it to exactly 150.
    // Both the library and verify then accept it.
    EXPECT_EQ(150u, FileSize(kArchive));
    EXPECT_TRUE(KvPackFile::OpenFile(kArchive.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING));
    EXPECT_EQ(0, RunKvPack({"verify", kArchive}).iCode);
}

TEST(KvPackCreateTest, RefusesWhatTheReaderCouldNotServe)
{
    ScratchFolder kScratch;
    kScratch.MakeFolder("empty/sub");
    kScratch.Write("file.txt", "text");
    const std::string kArchive = kScratch / "out.kvf";
    struct Case
    {
        std::string kFolder;
        std::string kErr;
    };
    // Each bad source folder must fail with exit code 1 and its own message.
    const std::vector<Case> kCases = {
        {kScratch / "empty", "kvpack: " + (kScratch / "empty") + ": no files to pack\n"},
        {kScratch / "missing", "kvpack: " + (kScratch / "missing") + ": no such folder\n"},
        {kScratch / "file.txt", "kvpack: " + (kScratch / "file.txt") + ": not a folder\n"},
    };
    for (const Case& kCase : kCases)
    {
        const Outcome kOutcome = RunKvPack({"create", kArchive, kCase.kFolder});
        EXPECT_EQ(1, kOutcome.iCode) << kCase.kFolder;
        EXPECT_EQ(kCase.kErr, kOutcome.kErr);
        // No archive file is left behind after a refused create.
        EXPECT_FALSE(kScratch.Exists("out.kvf")) << kCase.kFolder;
    }
}

TEST(KvPackCreateTest, RefusesNamesThatDifferOnlyInLetterCase)
{
    // Skips where the file system folds letter case, since the two files could not both exist
    // there.
    ZIVURI_SKIP_UNLESS_POSIX("the file system keeps both names apart only on POSIX");
    ScratchFolder kScratch;
    kScratch.Write("src/Map.txt", "one");
    kScratch.Write("src/map.txt", "two");
    // Both names are refused together, and no archive is written.
    const Outcome kOutcome = RunKvPack({"create", kScratch / "out.kvf", kScratch / "src"});
    EXPECT_EQ(1, kOutcome.iCode);
    EXPECT_EQ(
        "kvpack: " + (kScratch / "src") +
            ": 'Map.txt' and 'map.txt' differ only in letter case, which the library's names do not tell "
            "apart\n",
        kOutcome.kErr);
    EXPECT_FALSE(kScratch.Exists("out.kvf"));
}

TEST(KvPackCreateTest, LeavesTheArchiveItselfOutWhenItLiesInTheFolder)
{
    ScratchFolder kScratch;
    kScratch.Write("a.txt", "first");
    const std::string kArchive = kScratch / "self.kvf";
    // The archive is written into the very folder it packs.
    ASSERT_EQ(0, RunKvPack({"create", kArchive, kScratch.Path()}).iCode);
    // A second run finds the first archive in the folder and must not pack it into itself.
    const Outcome kAgain = RunKvPack({"create", kArchive, kScratch.Path()});
    ASSERT_EQ(0, kAgain.iCode) << kAgain.kErr;
    // Only a.txt, 5 bytes, is packed; the self.kvf left by the first run is not included.
    EXPECT_EQ(0u, kAgain.kOut.find("created " + kArchive + ": 1 entry, 5 bytes in "));
}

TEST(KvPackExtractTest, NamesThatLeaveTheTargetAreRefusedAndNothingLandsOutsideIt)
{
    ScratchFolder kScratch;
    // An absolute name that would land in the scratch folder, were it followed.
    const std::string kAbsolute = kScratch / "absolute.txt";
    // On a drive-letter path, the absolute name fails the ':' rule, so the expected reason depends
    // on the platform.
    const bool bAbsoluteHasDrive = kAbsolute.size() > 1 && kAbsolute[1] == ':';
    struct Case
    {
        std::string kName;
        std::string kReason;
    };
    // Each name breaks one rule, and the reason texts are compared word for word. Backslash counts
    // as a separator, as the "..\\" and "\\rooted" cases show.
    const std::vector<Case> kRefused = {
        {"../evil.txt", "a name with a '..' component is refused"},
        {"sub/../../evil2.txt", "a name with a '..' component is refused"},
        {"..\\evil3.txt", "a name with a '..' component is refused"},
        {kAbsolute, bAbsoluteHasDrive ? "a drive name (or any name with ':') is refused"
                                      : "an absolute name is refused"},
        {"\\rooted.txt", "an absolute name is refused"},
        {"c:drive.txt", "a drive name (or any name with ':') is refused"},
        {".. /evil4.txt", "a name with a component ending in a dot or a blank is refused"},
        {"sub/.../evil5.txt", "a name with a component ending in a dot or a blank is refused"},
        {"trailing.txt ", "a name with a component ending in a dot or a blank is refused"},
        {"nul.txt", "a Windows device name is refused"},
        {"sub/Com7", "a Windows device name is refused"},
        {"LPT1 .log", "a Windows device name is refused"},
    };
    ZipWriter kWriter;
    for (const Case& kCase : kRefused)
        kWriter.AddStored(kCase.kName, "escaped");
    // These four names must extract. console and COM10 are close to device names without being
    // ones, and .hidden starts with a dot but does not end with one.
    kWriter.AddStored("good/ok.txt", "stayed");
    // Names near the refused ones that stand as they are.
    kWriter.AddStored("good/console.txt", "stayed");
    kWriter.AddStored("good/COM10.txt", "stayed");
    kWriter.AddStored("good/.hidden", "stayed");
    const std::string kArchive = kScratch / "crafted.kvf";
    ASSERT_TRUE(WriteArchive(kWriter, kArchive));

    const std::string kTarget = kScratch / "target";
    const Outcome kOutcome = RunKvPack({"extract", kArchive, "--to", kTarget});
    // Any refused entry makes the run exit with 1, yet the good entries are still extracted.
    EXPECT_EQ(1, kOutcome.iCode);
    std::string kExpectedErr;
    for (const Case& kCase : kRefused)
        kExpectedErr += "kvpack: " + kArchive + ": refused '" + kCase.kName + "': " + kCase.kReason + "\n";
    kExpectedErr += "kvpack: " + kArchive + ": 12 entries were not extracted\n";
    EXPECT_EQ(kExpectedErr, kOutcome.kErr);
    EXPECT_EQ("extracted 4 of 16 entries to " + kTarget + "\n", kOutcome.kOut);
    // Lists everything under the scratch folder, so a file that escaped the target, wherever it
    // landed, would show up here.
    EXPECT_EQ((std::set<std::string>{"crafted.kvf", "target/good/ok.txt", "target/good/console.txt",
                                     "target/good/COM10.txt", "target/good/.hidden"}),
              FilesBelow(kScratch.Path()));
    EXPECT_EQ("stayed", kScratch.Read("target/good/ok.txt"));
}

TEST(KvPackExtractTest, ATargetThatIsAFileFails)
{
    ScratchFolder kScratch;
    ZipWriter kWriter;
    kWriter.AddStored("a.txt", "a");
    ASSERT_TRUE(WriteArchive(kWriter, kScratch / "a.kvf"));
    kScratch.Write("taken", "a file");
    const Outcome kOutcome = RunKvPack({"extract", kScratch / "a.kvf", "--to", kScratch / "taken"});
    EXPECT_EQ(1, kOutcome.iCode);
    // A target that exists as a regular file is refused with exit code 1.
    EXPECT_EQ("kvpack: " + (kScratch / "taken") + ": '" + (kScratch / "taken") + "' is not a folder\n",
              kOutcome.kErr);
}

// Archives that verify must fail, each with the message that names the fault.
TEST(KvPackVerifyTest, BrokenArchivesAndEntriesFailWithTheirReason)
{
    ScratchFolder kScratch;
    const std::string kText = "hello";

    ZipWriter kBadCrc;
    kBadCrc.AddStored("fine.txt", "fine");
    ZipEntry& kWrongCrc = kBadCrc.AddStored("data.txt", kText);
    // Both the central directory and the local header carry the same wrong CRC, so only checking
    // the data itself can catch the mismatch.
    kWrongCrc.uiCrc = 0x12345678;
    kWrongCrc.Local.uiCrc = 0x12345678;
    ASSERT_TRUE(WriteArchive(kBadCrc, kScratch / "crc.kvf"));

    ZipWriter kBadDeflate;
    // Eight 0xFF bytes replace the deflated data, so inflating it fails.
    kBadDeflate.AddDeflated("Packed.txt", kText).RawData = std::string(8, '\xFF');
    ASSERT_TRUE(WriteArchive(kBadDeflate, kScratch / "deflate.kvf"));

    ZipWriter kOtherMethod;
    // The entry is marked with method 6, which the message reports as not supported.
    kOtherMethod.AddStored("old.bin", kText).usMethod = 6;
    ASSERT_TRUE(WriteArchive(kOtherMethod, kScratch / "method.kvf"));

    // One file is random bytes with no archive structure. The other is 4 bytes, below the reader's
    // minimum size.
    kScratch.Write("garbage.kvf", RandomBytes(400, 3));
    kScratch.Write("short.kvf", "PK\x05\x06");

    struct Case
    {
        std::string kArchive;
        std::string kErr;
    };
    const std::vector<Case> kCases = {
        {"crc.kvf", "crc.kvf: data.txt: CRC-32 mismatch (directory 12345678, data " +
                        Hex(ZipWriter::Crc32(kText)) + ")\nkvpack: " + (kScratch / "crc.kvf") +
                        ": 1 of 2 entries failed verification"},
        {"deflate.kvf",
         "deflate.kvf: Packed.txt: Error while decompressing data: invalid block type; Failed to "
         "uncompress packed.txt from " +
             (kScratch / "deflate.kvf") + "\nkvpack: " + (kScratch / "deflate.kvf") +
             ": 1 of 1 entries failed verification"},
        {"method.kvf", "method.kvf: old.bin: its compression (method 6) is not supported\nkvpack: " +
                           (kScratch / "method.kvf") + ": 1 of 1 entries failed verification"},
        {"garbage.kvf",
         "garbage.kvf: not a pack archive the library can read (Failed to find ZIP central directory)"},
        {"short.kvf", "short.kvf: not a pack archive the library can read (File size is too small)"},
        {"missing.kvf", "missing.kvf: no such file"},
    };
    for (const Case& kCase : kCases)
    {
        // Every case exits with 1 and writes only to the error stream, including an archive that
        // does not exist.
        const Outcome kOutcome = RunKvPack({"verify", kScratch / kCase.kArchive});
        EXPECT_EQ(1, kOutcome.iCode) << kCase.kArchive;
        // The folder path and '/' are prefixed here, since each case lists its text from the
        // archive's file name onward.
        EXPECT_EQ("kvpack: " + kScratch.Path() + "/" + kCase.kErr + "\n", kOutcome.kErr);
        EXPECT_EQ("", kOutcome.kOut) << kCase.kArchive;
    }
}

TEST(KvPackCatTest, WritesTheEntryByteForByteAndFindsItAsTheLibraryWould)
{
    ScratchFolder kScratch;
    // The leading bytes include a NUL, CR LF and 0xFF, so any C-string or text-mode handling would
    // change the output.
    const std::string kBinary = std::string("a\0b\r\n\xFF", 6) + RandomBytes(5000, 11);
    ZipWriter kWriter;
    kWriter.AddDeflated("Maps/Level1.bin", kBinary);
    // Two names that differ only in letter case. A request for the exact name returns that entry.
    kWriter.AddStored("maps/level1.BIN", "the exact name wins");
    ASSERT_TRUE(WriteArchive(kWriter, kScratch / "a.kvf"));

    EXPECT_EQ(kBinary, RunKvPack({"cat", kScratch / "a.kvf", "Maps/Level1.bin"}).kOut);
    EXPECT_EQ("the exact name wins", RunKvPack({"cat", kScratch / "a.kvf", "maps/level1.BIN"}).kOut);
    // With no exact match, the lookup ignores letter case and treats backslash as '/'. The entry
    // added first, Maps/Level1.bin, is what comes back.
    EXPECT_EQ(kBinary, RunKvPack({"cat", kScratch / "a.kvf", "MAPS\\LEVEL1.bin"}).kOut);

    const Outcome kMissing = RunKvPack({"cat", kScratch / "a.kvf", "none.txt"});
    EXPECT_EQ(1, kMissing.iCode);
    // An unknown name exits with 1 and names the archive and the entry.
    EXPECT_EQ("kvpack: " + (kScratch / "a.kvf") + ": no entry named 'none.txt'\n", kMissing.kErr);
}

TEST(KvPackBenchTest, ReportsEveryRoundAndTheMedian)
{
    ScratchFolder kScratch;
    ZipWriter kWriter;
    kWriter.AddDeflated("a.txt", std::string(20000, 'a'));
    ASSERT_TRUE(WriteArchive(kWriter, kScratch / "a.kvf"));
    // With three rounds, the output is a header line, one line per round and a median line. Each
    // line is identified by its text before ": ".
    const Outcome kOutcome = RunKvPack({"bench", kScratch / "a.kvf", "--rounds", "3"});
    EXPECT_EQ(0, kOutcome.iCode) << kOutcome.kErr;
    std::istringstream kLines(kOutcome.kOut);
    std::string kLine;
    std::vector<std::string> kStarts;
    while (std::getline(kLines, kLine))
        kStarts.push_back(kLine.substr(0, kLine.find(": ")));
    EXPECT_EQ((std::vector<std::string>{kScratch / "a.kvf", "round 1", "round 2", "round 3", "median"}),
              kStarts);
    // The header line gives the entry count and the bytes read in each round.
    EXPECT_EQ(0u, kOutcome.kOut.find(kScratch / "a.kvf" + ": 1 entry, 20000 bytes per round\n"));
}

TEST(KvPackUsageTest, AWrongCommandLineExitsWithTwoAndSaysWhy)
{
    struct Case
    {
        std::vector<std::string> kWords;
        std::string kErr;
    };
    const std::string kTryHelp = "Try 'kvpack --help'.\n";
    // Each bad command line exits with 2 and writes nothing to the output stream. Argument errors
    // within a command also print that command's usage line. The out-of-range number cases name
    // the allowed range and add no Try line.
    const std::vector<Case> kCases = {
        {{}, "kvpack: no command given\n" + kTryHelp},
        {{"unpack", "a.kvf"}, "kvpack: unknown command 'unpack'\n" + kTryHelp},
        {{"list"},
         "kvpack: list: too few arguments\nUsage: kvpack list ARCHIVE\nTry 'kvpack list --help'.\n"},
        {{"cat", "a.kvf", "x", "y"},
         "kvpack: cat: too many arguments\nUsage: kvpack cat ARCHIVE NAME\nTry 'kvpack cat --help'.\n"},
        {{"extract", "a.kvf", "--to"},
         "kvpack: extract: option '--to' needs a value\nUsage: kvpack extract "
         "ARCHIVE [--to DIR]\nTry 'kvpack extract --help'.\n"},
        {{"extract", "a.kvf", "--into", "x"},
         "kvpack: extract: unknown option '--into'\nUsage: kvpack extract "
         "ARCHIVE [--to DIR]\nTry 'kvpack extract --help'.\n"},
        {{"extract", "a.kvf", "--to", "x", "--to=y"},
         "kvpack: extract: option '--to' given twice\nUsage: kvpack extract ARCHIVE [--to DIR]\nTry 'kvpack "
         "extract --help'.\n"},
        {{"create", "o.kvf", "dir", "--level", "10"},
         "kvpack: create: option '--level' takes a whole number from 0 to 9, not '10'\nUsage: kvpack create "
         "OUT.kvf DIR [--level N]\n"},
        {{"bench", "a.kvf", "--rounds=x"},
         "kvpack: bench: option '--rounds' takes a whole number from 1 to 1000, not 'x'\nUsage: kvpack bench "
         "ARCHIVE [--rounds N]\n"},
    };
    for (const Case& kCase : kCases)
    {
        const Outcome kOutcome = RunKvPack(kCase.kWords);
        // The expected message doubles as the failure note, so a failing case can be told apart.
        EXPECT_EQ(2, kOutcome.iCode) << kCase.kErr;
        EXPECT_EQ(kCase.kErr, kOutcome.kErr);
        EXPECT_EQ("", kOutcome.kOut);
    }
}

TEST(KvPackUsageTest, EveryCommandHasItsHelp)
{
    // Top-level help lists every command on its own line, indented by two blanks.
    const Outcome kHelp = RunKvPack({"--help"});
    EXPECT_EQ(0, kHelp.iCode);
    for (const char* pcCommand : {"list", "cat", "extract", "verify", "create", "bench"})
    {
        EXPECT_NE(std::string::npos, kHelp.kOut.find(std::string("\n  ") + pcCommand + " ")) << pcCommand;
        const Outcome kCommandHelp = RunKvPack({pcCommand, "--help"});
        EXPECT_EQ(0, kCommandHelp.iCode);
        EXPECT_EQ(0u, kCommandHelp.kOut.find(std::string("Usage: kvpack ") + pcCommand + " ")) << pcCommand;
        // 'help CMD' prints the same text as 'CMD --help'.
        EXPECT_EQ(kCommandHelp.kOut, RunKvPack({"help", pcCommand}).kOut);
    }
}
TEST(KvPackProgressTest, DrawsInPlaceAndWipesItself)
{
    std::ostringstream kTerminal;
    // With the flag true the line is drawn on the stream. With false, nothing is written at all.
    kvpack::ProgressLine kProgress(kTerminal, true);
    kProgress.Start("packing", 200);
    kProgress.Update(100, "a.txt");
    // 100 of 200 shows as 50%. The leading carriage return starts the line at column 0, so each
    // update overwrites the last.
    EXPECT_EQ("\rpacking 50% a.txt", kTerminal.str());
    kProgress.Clear();
    // Clear overwrites the 17 characters of "packing 50% a.txt" with blanks and returns to the
    // start of the line.
    EXPECT_EQ("\rpacking 50% a.txt\r" + std::string(17, ' ') + "\r", kTerminal.str());

    std::ostringstream kPipe;
    kvpack::ProgressLine kOff(kPipe, false);
    kOff.Start("packing", 200);
    kOff.Update(100, "a.txt");
    kOff.Clear();
    EXPECT_EQ("", kPipe.str());
}
} // namespace
} // namespace korvo::test

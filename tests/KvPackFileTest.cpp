/*
 * Builds ZIP-style pack archives in memory, writes them to a scratch folder, opens them through
 * KvPackFile::OpenFile, and checks what gets listed, what gets logged and the bytes each entry
 * extracts to. The KvPackFileTest fixture wraps writing and opening. KvPackFileExtractionTest runs
 * the parameterized tests once per inflate path. Tables of bad archives and bad entries each hold
 * one defect per row, shaped on the writer before Build or patched into the bytes after it. Every
 * extracted buffer ends in one extra zero byte, which the expected strings add.
 */
#include "support/CapturingLogger.h"
#include "support/InflatePath.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <KvPackFile.h>
#include <KvPackFileContent.h>
#include <StreamingUncompressor.h>

#include <zlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Even a one-entry archive holding this text gets past the size check that refuses a 149-byte
// file.
const std::string TEXT =
    "A pack archive holds the game's data; this entry is long enough to make the archive "
    "larger than the smallest size a pack file may have.\n";

// Concatenates uiCount copies, and a count of 0 gives an empty string.
std::string Repeat(const std::string& kText, std::size_t uiCount)
{
    std::string kOut;
    for (std::size_t ui = 0; ui < uiCount; ++ui)
        kOut += kText;
    return kOut;
}

// A fixed seed gives the same bytes on every run. Each byte is the low byte of one draw, which
// makes the data close to incompressible.
std::string RandomBytes(std::size_t uiSize, unsigned int uiSeed)
{
    std::mt19937 kRandom(uiSeed);
    std::string kOut(uiSize, '\0');
    for (char& c : kOut)
        c = static_cast<char>(kRandom());
    return kOut;
}

// Copies GetSize bytes out of the content and then deletes it, so the caller must not touch
// pkContent after this call.
std::string Extracted(KvPackFileContent* pkContent)
{
    std::string kBytes(reinterpret_cast<const char*>(pkContent->GetContent()), pkContent->GetSize());
    delete pkContent;
    return kBytes;
}

class KvPackFileTest : public CapturingLoggerTest
{
protected:
    // Every archive a test writes also lands in $ZIVURI_CORPUS_DIR when it is set: the fuzz target's seeds.
    std::string WriteArchive(const std::string& kBytes, const std::string& kName = "archive.kvf")
    {
        // The counter is shared by every test in the process, so each archive gets its own
        // numbered file in the corpus.
        if (const char* pcCorpus = std::getenv("ZIVURI_CORPUS_DIR"))
        {
            static unsigned int s_uiCount = 0;
            std::ofstream(std::string(pcCorpus) + "/archive" + std::to_string(s_uiCount++) + ".kvf",
                          std::ios::binary)
                << kBytes;
        }
        // Returns the path the scratch folder wrote to, which is what Open takes.
        return m_kFolder.Write(kName, kBytes);
    }

    NiPointer<KvPackFile> Open(const std::string& kPath)
    {
        // Read access on an existing file only, and a null pointer on failure, which the tests
        // check with EXPECT_FALSE.
        return KvPackFile::OpenFile(kPath.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING);
    }

    NiPointer<KvPackFile> OpenBytes(const std::string& kBytes) { return Open(WriteArchive(kBytes)); }

    ScratchFolder m_kFolder;
};

// Extraction, once through zlib's callback inflater alone and once with the fast decoder in front.
using KvPackFileExtractionTest = InflatePathTest<KvPackFileTest>;
ZIVURI_INSTANTIATE_FOR_INFLATE_PATHS(KvPackFileExtractionTest);

// --------------------------------------------------------------------------------- directory

TEST_F(KvPackFileTest, ListsEntriesInDirectoryOrderWithoutFolders)
{
    ZipWriter kZip;
    // Writer entries 0 and 3 are folders and are not listed, so contents 0 to 2 come from writer
    // entries 1, 2 and 4, as auiIndex maps them.
    kZip.AddFolder("Data/");
    kZip.AddStored("Data/Maps/A.NIF", "model");
    kZip.AddDeflated("Readme.TXT", TEXT);
    kZip.AddFolder("Data/Empty/");
    kZip.AddStored("data/Textures/wall.dds", "");
    const std::string kBytes = kZip.Build();

    NiPointer<KvPackFile> spPackFile = OpenBytes(kBytes);
    ASSERT_TRUE(spPackFile);
    // A good archive opens without logging anything.
    EXPECT_TRUE(GetEntries().empty());
    const NiTArray<KvPackFile::Content*>& kContents = spPackFile->GetContents();
    ASSERT_EQ(kContents.GetSize(), 3u);

    // Names come out lowercased with forward slashes turned into backslashes, for example
    // "Data/Maps/A.NIF" into "data\\maps\\a.nif".
    const char* apcNames[] = {"data\\maps\\a.nif", "readme.txt", "data\\textures\\wall.dds"};
    const std::size_t auiIndex[] = {1, 2, 4};
    for (unsigned int ui = 0; ui < 3; ++ui)
    {
        const KvPackFile::Content* pkContent = kContents.GetAt(ui);
        const ZipEntry& kEntry = kZip.Entry(auiIndex[ui]);
        EXPECT_STREQ(static_cast<const char*>(pkContent->m_Name), apcNames[ui]);
        EXPECT_EQ(pkContent->m_pPackFile, spPackFile.Get());
        // The data offset points past the entry's local header, at the spot where the writer put
        // the data.
        EXPECT_EQ(pkContent->m_uiDataOffset, kZip.GetDataOffset(auiIndex[ui]));
        EXPECT_EQ(pkContent->m_uiUncompressedSize, kEntry.Data.size());
        EXPECT_EQ(pkContent->m_uiMethod, kEntry.usMethod);
        EXPECT_EQ(pkContent->m_uiCrc, ZipWriter::Crc32(kEntry.Data));
    }
    // Only Readme.TXT is deflated, so its compressed size is the length of the deflated text and
    // not the text's own length.
    EXPECT_EQ(kContents.GetAt(1)->m_uiCompressedSize, ZipWriter::Deflate(TEXT).size());
    EXPECT_STREQ(static_cast<const char*>(spPackFile->GetFilename()), (m_kFolder / "archive.kvf").c_str());
}

TEST_F(KvPackFileTest, CommentOfAtMost127BytesIsFound)
{
    ZipWriter kZip;
    kZip.AddStored("a.txt", TEXT);
    // A 127-byte comment still lets the end record be found, but 128 bytes hides it, and the
    // archive is then refused with the directory message.
    kZip.SetComment(std::string(127, 'c'));
    EXPECT_TRUE(OpenBytes(kZip.Build()));
    EXPECT_TRUE(GetEntries().empty());

    kZip.SetComment(std::string(128, 'c'));
    EXPECT_FALSE(OpenBytes(kZip.Build()));
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Error(0, 0, "Failed to find ZIP central directory\n")});
}

TEST_F(KvPackFileTest, TrailingDigitalSignatureRecordIsAccepted)
{
    ZipWriter kZip;
    kZip.AddStored("a.txt", TEXT);
    // The signature record is accepted with a payload and with an empty one.
    kZip.SetDigitalSignature("signature bytes");
    NiPointer<KvPackFile> spPackFile = OpenBytes(kZip.Build());
    ASSERT_TRUE(spPackFile);
    EXPECT_EQ(spPackFile->GetContents().GetSize(), 1u);

    kZip.SetDigitalSignature("");
    EXPECT_TRUE(OpenBytes(kZip.Build()));
    EXPECT_TRUE(GetEntries().empty());
}

// Writers that outgrow the end record's 16-bit counts put ZIP64 end records before it and leave 0xFFFF in
// its counts; the directory is walked by its size, so every entry is listed.
TEST_F(KvPackFileTest, ZIP64EndRecordsBeforeTheEndRecordAreAccepted)
{
    ZipWriter kZip;
    kZip.AddStored("a.txt", TEXT);
    kZip.AddDeflated("b/c.txt", TEXT);
    std::string kBytes = kZip.Build();
    // Appends uiValue in little-endian order, using uiWidth bytes.
    const auto Put = [](std::string& kOut, std::uint64_t uiValue, unsigned int uiWidth)
    {
        for (unsigned int ui = 0; ui < uiWidth; ++ui)
            kOut.push_back(static_cast<char>(uiValue >> (8 * ui)));
    };
    // Reads a little-endian 32-bit value at uiAt from the built archive.
    const auto Get = [&kBytes](std::size_t uiAt)
    {
        std::uint32_t uiValue = 0;
        for (unsigned int ui = 0; ui < 4; ++ui)
            uiValue |= static_cast<std::uint32_t>(static_cast<unsigned char>(kBytes[uiAt + ui])) << (8 * ui);
        return uiValue;
    };
    // The end record is taken to be the last 22 bytes, and the signature check confirms this
    // before anything is patched.
    const std::size_t uiEnd = kBytes.size() - 22;
    ASSERT_EQ(Get(uiEnd), 0x06054B50u);
    std::string kZip64;
    // The ZIP64 end record holds its size after the size field (44), two version fields, the two
    // disk numbers written together as one 8-byte zero, entry counts of 2 and 2, and then the
    // directory size and offset copied from the end record's fields at +12 and +16.
    Put(kZip64, 0x06064B50, 4);
    Put(kZip64, 44, 8);
    Put(kZip64, 45, 2);
    Put(kZip64, 45, 2);
    Put(kZip64, 0, 8);
    Put(kZip64, 2, 8);
    Put(kZip64, 2, 8);
    Put(kZip64, Get(uiEnd + 12), 8);
    Put(kZip64, Get(uiEnd + 16), 8);
    // The locator names disk 0, the offset where the ZIP64 record will start once inserted
    // (uiEnd), and a total of 1 disk.
    Put(kZip64, 0x07064B50, 4);
    Put(kZip64, 0, 4);
    Put(kZip64, uiEnd, 8);
    Put(kZip64, 1, 4);
    // Sets both 16-bit entry counts of the end record to 0xFFFF. This must come before the insert,
    // because the insert moves the end record and uiEnd would no longer point at it.
    kBytes.replace(uiEnd + 8, 4, "\xFF\xFF\xFF\xFF");
    kBytes.insert(uiEnd, kZip64);

    NiPointer<KvPackFile> spPackFile = OpenBytes(kBytes);
    ASSERT_TRUE(spPackFile);
    ASSERT_EQ(spPackFile->GetContents().GetSize(), 2u);
    EXPECT_STREQ(spPackFile->GetContents().GetAt(1)->m_Name, "b\\c.txt");
    KvPackFileContent* pkContent = spPackFile->GetContent(spPackFile->GetContents().GetAt(1));
    ASSERT_NE(pkContent, nullptr);
    EXPECT_EQ(Extracted(pkContent), TEXT + std::string(1, '\0'));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(KvPackFileTest, FileOf149BytesIsTooSmall)
{
    // The file is refused on size alone, and only the size message is logged.
    EXPECT_FALSE(OpenBytes(std::string(149, 'x')));
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Error(0, 0, "File size is too small\n")});
}

TEST_F(KvPackFileTest, InvalidNamesAndMissingFilesAreRefused)
{
    EXPECT_FALSE(KvPackFile::OpenFile("", File::ACCESS_READ, File::OM_OPEN_EXISTING));
    EXPECT_FALSE(KvPackFile::OpenFile(nullptr, File::ACCESS_READ, File::OM_OPEN_EXISTING));
    // A null name is printed as "(null)".
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Error(0, 0, "KvPackFile::OpenFile(): Invalid Filename: \n"),
                                     Error(0, 0, "KvPackFile::OpenFile(): Invalid Filename: (null)\n")}));
    // The log is cleared so that only the missing file's messages count. Only the last text is
    // checked, because other messages may come first.
    GetLogger().Clear();
    EXPECT_FALSE(Open(m_kFolder / "missing.kvf"));
    const std::vector<std::string> kTexts = GetTexts();
    ASSERT_FALSE(kTexts.empty());
    EXPECT_EQ(kTexts.back(), "Failed to open file " + (m_kFolder / "missing.kvf") + "\n");
}

// The archive's own handle asks for write access, so no one else may open the file: the second handle
// that reads the directory is refused.
TEST_F(KvPackFileTest, ArchiveWhoseScanningHandleIsRefusedFails)
{
    ZipWriter kZip;
    kZip.AddStored("a.txt", TEXT);
    const std::string kPath = WriteArchive(kZip.Build());
    // Read-write access makes the archive's own handle block the second handle that scans the
    // directory.
    EXPECT_FALSE(KvPackFile::OpenFile(kPath.c_str(), File::ACCESS_READ_WRITE, File::OM_OPEN_EXISTING));
    const std::vector<LogEntry> kEntries = GetEntries();
    ASSERT_EQ(kEntries.size(), 3u);
    // The platform's open failure is matched as a prefix only.
    EXPECT_EQ(kEntries[0].kText.rfind("..\\..\\source\\File@162\n\tCreateFile() failed returning 32", 0), 0u)
        << kEntries[0].kText;
    EXPECT_EQ(kEntries[1], Error(0, 0, "Failed to open file " + kPath + "\n"));
    EXPECT_EQ(kEntries[2], Error(0, 0, "Failed to create new file for scanning\n"));
}

// One crafted archive per row, one defect per row.
struct BadArchive
{
    const char* pcName;
    std::function<void(ZipWriter&)> fnShape;                     // changes made before building
    std::function<void(std::string&, const ZipWriter&)> fnPatch; // bytes patched after building
    std::vector<std::string> kMessages;                          // "@" stands for the archive's name
    // Left false, a row that lists no messages must still refuse the archive, without logging
    // anything, as "disk number not 0" does.
    bool bOpens = false;
};

std::vector<BadArchive> BadArchives()
{
    // The "@" in this message is replaced with the archive's path.
    const std::string kUnreadable = "PackFile @ cannot be read\n";
    const std::string kShortRead = "Failed to read from file - not enough bytes\n";
    // Each row applies to the three-entry archive the test builds, so Entry(0) is the stored
    // first.txt and Entry(1) is the deflated second.txt.
    return {
        {"no end record",
         nullptr,
         [](std::string& kBytes, const ZipWriter& kZip)
         { PutU32(kBytes, kZip.GetEndRecordOffset(), 0x06054B51); },
         {"Failed to find ZIP central directory\n"}},
        {"comment longer than 127 bytes",
         [](ZipWriter& kZip) { kZip.SetComment(std::string(200, 'c')); },
         nullptr,
         {"Failed to find ZIP central directory\n"}},
        {"comment length lies (the field is not used)",
         [](ZipWriter& kZip)
         {
             // The end record claims 100 comment bytes while only 5 follow. The archive still
             // opens and every entry extracts, as bOpens says.
             kZip.SetComment("short");
             kZip.usCommentLength = 100;
         },
         nullptr,
         {},
         true},
        {"disk number not 0", [](ZipWriter& kZip) { kZip.usDiskNumber = 1; }, nullptr, {}},
        {"directory offset past the end of the file",
         [](ZipWriter& kZip) { kZip.uiDirectoryOffset = 100000; },
         nullptr,
         {kShortRead}},
        {"directory size past the end of the file",
         [](ZipWriter& kZip) { kZip.uiDirectorySize = 100000; },
         nullptr,
         {kShortRead}},
        {"huge directory size",
         [](ZipWriter& kZip) { kZip.uiDirectorySize = 0xFFFFFF00u; },
         nullptr,
         {kShortRead}},
        {"central record signature",
         [](ZipWriter& kZip) { kZip.Entry(1).uiSignature = 0x02014B51; },
         nullptr,
         {kUnreadable}},
        {"name runs past the directory",
         [](ZipWriter& kZip) { kZip.Entry(1).usNameLength = 2000; },
         nullptr,
         {kUnreadable}},
        {"extra field runs past the directory",
         [](ZipWriter& kZip) { kZip.Entry(1).usExtraLength = 2000; },
         nullptr,
         {kUnreadable}},
        {"comment runs past the directory",
         [](ZipWriter& kZip) { kZip.Entry(1).usCommentLength = 2000; },
         nullptr,
         {kUnreadable}},
        {"local signature",
         [](ZipWriter& kZip) { kZip.Entry(1).Local.uiSignature = 0x04034B51; },
         nullptr,
         {kUnreadable}},
        {"local version needed",
         [](ZipWriter& kZip) { kZip.Entry(1).Local.usVersionNeeded = 45; },
         nullptr,
         {kUnreadable}},
        {"local flags",
         [](ZipWriter& kZip) { kZip.Entry(1).Local.usFlags = 0x0800; },
         nullptr,
         {kUnreadable}},
        {"local method", [](ZipWriter& kZip) { kZip.Entry(1).Local.usMethod = 0; }, nullptr, {kUnreadable}},
        {"local time", [](ZipWriter& kZip) { kZip.Entry(1).Local.usTime = 0x6001; }, nullptr, {kUnreadable}},
        {"local date", [](ZipWriter& kZip) { kZip.Entry(1).Local.usDate = 0x5A22; }, nullptr, {kUnreadable}},
        {"local CRC", [](ZipWriter& kZip) { kZip.Entry(1).Local.uiCrc = 1; }, nullptr, {kUnreadable}},
        {"local compressed size",
         [](ZipWriter& kZip) { kZip.Entry(1).Local.uiCompressedSize = 1; },
         nullptr,
         {kUnreadable}},
        {"local uncompressed size",
         [](ZipWriter& kZip) { kZip.Entry(1).Local.uiUncompressedSize = 1; },
         nullptr,
         {kUnreadable}},
        {"data descriptor style local header",
         [](ZipWriter& kZip)
         {
             // The central header is flagged for a trailing data descriptor and the local CRC and
             // sizes are zeroed. Even so, the local header no longer matches and the archive is
             // refused.
             kZip.Entry(1).usFlags = 0x0008;
             kZip.Entry(1).Local.uiCrc = 0;
             kZip.Entry(1).Local.uiCompressedSize = 0;
             kZip.Entry(1).Local.uiUncompressedSize = 0;
         },
         nullptr,
         {kUnreadable}},
        {"local header past the end of the file",
         [](ZipWriter& kZip) { kZip.Entry(1).uiLocalHeaderOffset = 90000; },
         nullptr,
         {kShortRead, kUnreadable}},
        {"encrypted entry", [](ZipWriter& kZip) { kZip.Entry(1).usFlags = 1; }, nullptr, {kUnreadable}},
        {"method 11", [](ZipWriter& kZip) { kZip.Entry(1).usMethod = 11; }, nullptr, {kUnreadable}},
        {"method 12", [](ZipWriter& kZip) { kZip.Entry(0).usMethod = 12; }, nullptr, {kUnreadable}},
        {"compressed size 0, uncompressed size above 0",
         [](ZipWriter& kZip)
         {
             // Stored data of zero bytes with a declared size of 5 is refused while the directory
             // is read, not at extraction.
             kZip.Entry(0).RawData = "";
             kZip.Entry(0).uiUncompressedSize = 5;
             kZip.Entry(0).Local.uiUncompressedSize = 5;
         },
         nullptr,
         {kUnreadable}},
        {"compressed size 0 with method 8",
         [](ZipWriter& kZip)
         {
             // A deflated entry needs at least some compressed data, so method 8 with no raw bytes
             // is refused.
             kZip.Entry(0).Data = "";
             kZip.Entry(0).usMethod = 8;
             kZip.Entry(0).RawData = "";
         },
         nullptr,
         {kUnreadable}},
        {"fewer than 6 bytes after the last record",
         nullptr,
         [](std::string& kBytes, const ZipWriter& kZip)
         {
             // The directory claims the first 3 bytes of the end record.
             PutU32(kBytes, kZip.GetEndRecordOffset() + 12,
                    kZip.GetEndRecordOffset() - kZip.GetDirectoryOffset() + 3);
         },
         {"Inconsistent sizes\n", kUnreadable}},
        {"trailing bytes that are no signature record",
         nullptr,
         [](std::string& kBytes, const ZipWriter& kZip)
         {
             // With the directory 8 bytes longer than its records, those 8 bytes of the end record
             // follow the last record but are not a valid signature record.
             PutU32(kBytes, kZip.GetEndRecordOffset() + 12,
                    kZip.GetEndRecordOffset() - kZip.GetDirectoryOffset() + 8);
         },
         {kUnreadable}},
        {"a last record of exactly 46 bytes is not walked",
         [](ZipWriter& kZip) { kZip.AddStored("", ""); },
         nullptr,
         {kUnreadable}},
        {"signature record of the wrong length",
         [](ZipWriter& kZip) { kZip.SetDigitalSignature("abc"); },
         [](std::string& kBytes, const ZipWriter& kZip)
         { PutU16(kBytes, kZip.GetEndRecordOffset() - 3 - 2, 4); },
         {kUnreadable}},
    };
}

TEST_P(KvPackFileExtractionTest, BadArchivesAreRefusedWithTheirMessages)
{
    for (const BadArchive& kCase : BadArchives())
    {
        SCOPED_TRACE(kCase.pcName);
        ZipWriter kZip;
        // Every row starts from the same archive, whose middle entry is deflated, before its one
        // defect is applied.
        kZip.AddStored("first.txt", TEXT);
        kZip.AddDeflated("second.txt", Repeat(TEXT, 3));
        kZip.AddStored("third.txt", TEXT);
        if (kCase.fnShape)
            kCase.fnShape(kZip);
        std::string kBytes = kZip.Build();
        if (kCase.fnPatch)
            kCase.fnPatch(kBytes, kZip);
        const std::string kPath = WriteArchive(kBytes);

        // Cleared after writing so that the comparison sees only what opening this archive logs.
        GetLogger().Clear();
        NiPointer<KvPackFile> spPackFile = Open(kPath);
        EXPECT_EQ(static_cast<bool>(spPackFile), kCase.bOpens);
        std::vector<LogEntry> kExpected;
        for (std::string kMessage : kCase.kMessages)
        {
            // Only the first "@" in each message is replaced.
            const std::size_t uiAt = kMessage.find('@');
            if (uiAt != std::string::npos)
                kMessage.replace(uiAt, 1, kPath);
            kExpected.push_back(Error(0, 0, kMessage));
        }
        EXPECT_EQ(GetEntries(), kExpected);
        if (!spPackFile)
            continue;
        // A row that opens must still extract all three entries intact.
        const std::string kData[] = {TEXT, Repeat(TEXT, 3), TEXT};
        ASSERT_EQ(spPackFile->GetContents().GetSize(), 3u);
        for (unsigned int ui = 0; ui < 3; ++ui)
        {
            KvPackFileContent* pkContent = spPackFile->GetContent(spPackFile->GetContents().GetAt(ui));
            ASSERT_NE(pkContent, nullptr);
            EXPECT_EQ(Extracted(pkContent), kData[ui] + std::string(1, '\0'));
        }
    }
}

// ------------------------------------------------------------------------------------ extraction

TEST_F(KvPackFileTest, StoredEntryExtractsToBufferEndingInZero)
{
    ZipWriter kZip;
    kZip.AddStored("hello.txt", "hello");
    // The padding entry makes the archive big enough to pass the size check.
    kZip.AddStored("padding.txt", TEXT);
    NiPointer<KvPackFile> spPackFile = OpenBytes(kZip.Build());
    ASSERT_TRUE(spPackFile);
    KvPackFileContent* pkContent = spPackFile->GetContent(spPackFile->GetContents().GetAt(0));
    ASSERT_NE(pkContent, nullptr);
    // Five letters plus the appended zero gives 6.
    EXPECT_EQ(pkContent->GetFileSize(), 6u);
    EXPECT_EQ(pkContent->GetPackFile(), spPackFile.Get());
    EXPECT_EQ(Extracted(pkContent), std::string("hello", 6));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_P(KvPackFileExtractionTest, EntriesOfEverySizeExtractByteExact)
{
    const std::vector<std::string> kData = {
        "",
        "x",
        Repeat(TEXT, 40),     // compresses into the small bucket
        RandomBytes(4096, 1), // stored-like deflate, medium bucket
        Repeat(TEXT, 3000) + RandomBytes(200000, 2),
        RandomBytes(1100000, 3), // above the largest bucket: a private uncompressor
    };
    ZipWriter kZip;
    for (std::size_t ui = 0; ui < kData.size(); ++ui)
    {
        kZip.AddStored("stored" + std::to_string(ui), kData[ui]);
        // The empty data is added only as a stored entry, which makes 2 × 6 − 1 = 11 entries in
        // all.
        if (!kData[ui].empty())
            kZip.AddDeflated("deflated" + std::to_string(ui), kData[ui]);
    }
    NiPointer<KvPackFile> spPackFile = OpenBytes(kZip.Build());
    ASSERT_TRUE(spPackFile);
    const NiTArray<KvPackFile::Content*>& kContents = spPackFile->GetContents();
    ASSERT_EQ(kContents.GetSize(), 2 * kData.size() - 1);
    for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
    {
        const KvPackFile::Content* pkEntry = kContents.GetAt(ui);
        SCOPED_TRACE(static_cast<const char*>(pkEntry->m_Name));
        // The data index comes from the first digit in the name onward, so "deflated3" picks
        // kData[3].
        const std::string& kExpected = kData[std::atoi(std::strpbrk(pkEntry->m_Name, "0123456789"))];
        KvPackFileContent* pkContent = spPackFile->GetContent(pkEntry);
        ASSERT_NE(pkContent, nullptr);
        EXPECT_EQ(Extracted(pkContent), kExpected + std::string(1, '\0'));
    }
    EXPECT_TRUE(GetEntries().empty());
}

// Archives that open, with one entry that cannot be extracted.
struct BadEntry
{
    const char* pcName;
    std::function<void(ZipEntry&)> fnShape;
    std::vector<std::string> kMessages; // "@" stands for "Failed to uncompress <entry> from <archive>"
    bool bExtracts = false;
};

TEST_P(KvPackFileExtractionTest, BadEntriesFailToExtractWithTheirMessages)
{
    const std::string kPayload = Repeat(TEXT, 20);
    const std::string kDeflated = ZipWriter::Deflate(kPayload);
    // Sets the central and local sizes together, so the archive still opens and only extraction of
    // the entry fails.
    const auto Sizes = [](ZipEntry& kEntry, std::uint32_t uiCompressed, std::uint32_t uiUncompressed)
    {
        kEntry.uiCompressedSize = kEntry.Local.uiCompressedSize = uiCompressed;
        kEntry.uiUncompressedSize = kEntry.Local.uiUncompressedSize = uiUncompressed;
    };
    const std::vector<BadEntry> kCases = {
        {"stored data past the end of the file",
         [&](ZipEntry& kEntry) { Sizes(kEntry, 1000000, 1000000); },
         {"@"}},
        {"stored entry whose sizes differ",
         [&](ZipEntry& kEntry) { Sizes(kEntry, static_cast<std::uint32_t>(kPayload.size()), 10); },
         {"@"}},
        {"stored entry of 0xFFFFFFFF bytes",
         [&](ZipEntry& kEntry) { Sizes(kEntry, 0xFFFFFFFFu, 0xFFFFFFFFu); },
         {"@"}},
        {"deflated entry of 0xFFFFFFFF bytes",
         [&](ZipEntry& kEntry)
         {
             kEntry.usMethod = 8;
             kEntry.RawData = kDeflated;
             Sizes(kEntry, static_cast<std::uint32_t>(kDeflated.size()), 0xFFFFFFFFu);
         },
         {"@"}},
        {"deflated entry larger than deflate can expand to",
         [&](ZipEntry& kEntry)
         {
             kEntry.usMethod = 8;
             kEntry.RawData = kDeflated;
             // One more than the compressed size times 1032, which is above deflate's largest
             // expansion ratio of about 1032 to 1.
             Sizes(kEntry, static_cast<std::uint32_t>(kDeflated.size()),
                   static_cast<std::uint32_t>(kDeflated.size() * 1032 + 1));
         },
         {"@"}},
        {"local extra field moves the data past the end",
         [&](ZipEntry& kEntry) { kEntry.Local.usExtraLength = 60000; },
         {"@"}},
        {"corrupt deflate data",
         [&](ZipEntry& kEntry)
         {
             kEntry.usMethod = 8;
             kEntry.RawData = std::string("\xff\xff\xff\xff\xff\xff", 6);
         },
         {"Error while decompressing data: invalid block type\n", "@"}},
        {"deflate data two bytes longer than declared",
         [&](ZipEntry& kEntry)
         {
             kEntry.usMethod = 8;
             kEntry.RawData = kDeflated;
             Sizes(kEntry, static_cast<std::uint32_t>(kDeflated.size()),
                   static_cast<std::uint32_t>(kPayload.size() - 2));
         },
         {"Error while decompressing data: <none>\n", "@"}},
        {"deflate data one byte longer than declared",
         [&](ZipEntry& kEntry)
         {
             kEntry.usMethod = 8;
             kEntry.RawData = kDeflated;
             Sizes(kEntry, static_cast<std::uint32_t>(kDeflated.size()),
                   static_cast<std::uint32_t>(kPayload.size() - 1));
         },
         {"@"}},
        {"method 9 is listed but not extracted", [&](ZipEntry& kEntry) { kEntry.usMethod = 9; }, {}},
    };
    for (const BadEntry& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ZipWriter kZip;
        kZip.AddStored("good.txt", TEXT);
        // Entry index 1, whose name appears in the messages as "bad\\entry.txt".
        ZipEntry& kEntry = kZip.AddStored("Bad/Entry.TXT", kPayload);
        kCase.fnShape(kEntry);
        const std::string kPath = WriteArchive(kZip.Build());
        NiPointer<KvPackFile> spPackFile = Open(kPath);
        ASSERT_TRUE(spPackFile);
        // Cleared after opening, so only the extraction's messages are compared.
        GetLogger().Clear();
        KvPackFileContent* pkContent = spPackFile->GetContent(spPackFile->GetContents().GetAt(1));
        EXPECT_EQ(pkContent, nullptr);
        // Frees the content if the expectation above failed, and does nothing when it is null.
        delete pkContent;
        std::vector<LogEntry> kExpected;
        for (const std::string& kMessage : kCase.kMessages)
            kExpected.push_back(Error(
                0, 0,
                kMessage == "@" ? "Failed to uncompress bad\\entry.txt from " + kPath + "\n" : kMessage));
        EXPECT_EQ(GetEntries(), kExpected);
        // The good entry still extracts.
        pkContent = spPackFile->GetContent(spPackFile->GetContents().GetAt(0));
        ASSERT_NE(pkContent, nullptr);
        EXPECT_EQ(Extracted(pkContent), TEXT + std::string(1, '\0'));
    }
}

// The CRC the directory records only decides which inflater's result is kept: data that inflate extract
// whatever it says, as they always have.
TEST_P(KvPackFileExtractionTest, DeflatedEntryWithAWrongCrcStillExtracts)
{
    const std::string kPayload = Repeat(TEXT, 20);
    ZipWriter kZip;
    ZipEntry& kEntry = kZip.AddDeflated("wrong.txt", kPayload);
    // Flips the lowest CRC bit in both headers, so the archive opens and keeps the wrong value in
    // the listing.
    kEntry.uiCrc = kEntry.Local.uiCrc = ZipWriter::Crc32(kPayload) ^ 1u;
    NiPointer<KvPackFile> spPackFile = OpenBytes(kZip.Build());
    ASSERT_TRUE(spPackFile);
    EXPECT_EQ(spPackFile->GetContents().GetAt(0)->m_uiCrc, ZipWriter::Crc32(kPayload) ^ 1u);
    KvPackFileContent* pkContent = spPackFile->GetContent(spPackFile->GetContents().GetAt(0));
    ASSERT_NE(pkContent, nullptr);
    EXPECT_EQ(Extracted(pkContent), kPayload + std::string(1, '\0'));
    EXPECT_TRUE(GetEntries().empty());
}

TEST_P(KvPackFileExtractionTest, ShortDeflatedEntryIsAcceptedWithZeroedTail)
{
    const std::string kPayload = Repeat(TEXT, 20);
    const std::string kDeflated = ZipWriter::Deflate(kPayload);
    ZipWriter kZip;
    ZipEntry& kEntry = kZip.AddStored("short.txt", kPayload);
    kEntry.usMethod = 8;
    kEntry.RawData = kDeflated;
    // The entry declares 100 bytes more than the data inflate to, and the buffer's tail must then
    // be zero.
    kEntry.uiUncompressedSize = kEntry.Local.uiUncompressedSize =
        static_cast<std::uint32_t>(kPayload.size() + 100);
    NiPointer<KvPackFile> spPackFile = OpenBytes(kZip.Build());
    ASSERT_TRUE(spPackFile);
    // Fill the heap with garbage of the buffer's size first, so a missing fill would show.
    for (int i = 0; i < 8; ++i)
    {
        // The size matches the extraction buffer, the declared size plus the appended zero, so the
        // freed blocks are likely to be reused for it.
        void* pv = std::malloc(kPayload.size() + 101);
        std::memset(pv, 0xAB, kPayload.size() + 101);
        std::free(pv);
    }
    KvPackFileContent* pkContent = spPackFile->GetContent(spPackFile->GetContents().GetAt(0));
    ASSERT_NE(pkContent, nullptr);
    // The payload, then 100 zeros for the shortfall, then the terminating zero, which makes 101
    // zeros.
    EXPECT_EQ(Extracted(pkContent), kPayload + std::string(101, '\0'));
    EXPECT_TRUE(GetEntries().empty());
}

// An archive opened and closed by hand, as a host deriving from it may do.
class ClosableArchive : public KvPackFile
{
public:
    // Exposes the protected Open and Close so the test can drive the archive's lifetime itself.
    explicit ClosableArchive(const char* pcName) : KvPackFile(pcName) {}
    using KvPackFile::Close;
    using KvPackFile::Open;
};

TEST_F(KvPackFileTest, ClosedArchiveYieldsNoContent)
{
    ZipWriter kZip;
    kZip.AddStored("a.txt", TEXT);
    kZip.AddDeflated("b.txt", Repeat(TEXT, 3));
    const std::string kPath = WriteArchive(kZip.Build());
    NiPointer<ClosableArchive> spArchive = new ClosableArchive(kPath.c_str());
    // Opening by hand returns a status code instead of a null pointer.
    ASSERT_EQ(spArchive->Open(kPath.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING,
                              File::OF_SEQUENTIAL | File::OF_ASYNCHRONOUS),
              File::RV_OK);
    ASSERT_EQ(spArchive->GetContents().GetSize(), 2u);
    const KvPackFile::Content* pkEntry = spArchive->GetContents().GetAt(1);
    KvPackFileContent* pkContent = spArchive->GetContent(pkEntry);
    ASSERT_NE(pkContent, nullptr);

    // Closing drops the contents list, and asking for an entry listed before now gives null.
    spArchive->Close();
    EXPECT_EQ(spArchive->GetContents().GetSize(), 0u);
    EXPECT_EQ(spArchive->GetContent(pkEntry), nullptr);
    // What was extracted before lives on in its own buffer.
    EXPECT_EQ(Extracted(pkContent), Repeat(TEXT, 3) + std::string(1, '\0'));
    EXPECT_TRUE(GetEntries().empty());
}

// Archives made by Debian's zip tool: extra fields that differ between local and central headers,
// folder entries, stored and deflated entries.
TEST_P(KvPackFileExtractionTest, ReadsArchivesMadeByTheZipTool)
{
    // The zip command is run through std::system in a POSIX shell.
    ZIVURI_SKIP_UNLESS_POSIX("the zip tool is run through a POSIX shell");
    const std::vector<std::pair<std::string, std::string>> kFiles = {
        {"Readme.txt", Repeat(TEXT, 50)},
        {"Data/Maps/Level1.NIF", RandomBytes(70000, 4)},
        {"Data/Textures/wall.dds", Repeat("wall ", 5000)},
        {"Data/Empty.txt", ""},
    };
    for (const auto& [kName, kData] : kFiles)
        m_kFolder.Write("tree/" + kName, kData);
    // An empty folder adds a folder entry to the archive, which must not be listed, so the count
    // stays at the four files.
    m_kFolder.MakeFolder("tree/Data/Nothing");

    // The archive is built twice, once at level 6, which deflates, and once at level 0, which
    // stores.
    for (const char* pcLevel : {"-6", "-0"})
    {
        SCOPED_TRACE(pcLevel);
        const std::string kArchive = m_kFolder / (std::string("zip") + pcLevel + ".kvf");
        const std::string kCommand = "cd '" + (m_kFolder / "tree") + "' && zip -q -r " + pcLevel + " '" +
                                     kArchive + "' Readme.txt Data";
        ASSERT_EQ(std::system(kCommand.c_str()), 0);
        NiPointer<KvPackFile> spPackFile = Open(kArchive);
        ASSERT_TRUE(spPackFile);
        const NiTArray<KvPackFile::Content*>& kContents = spPackFile->GetContents();
        ASSERT_EQ(kContents.GetSize(), kFiles.size());
        for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
        {
            const KvPackFile::Content* pkEntry = kContents.GetAt(ui);
            bool bFound = false;
            for (const auto& [kName, kData] : kFiles)
            {
                // Applies the reader's name rule, lowercase with backslashes, to match the listed
                // name.
                std::string kNice = kName;
                for (char& c : kNice)
                    c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (kNice != static_cast<const char*>(pkEntry->m_Name))
                    continue;
                bFound = true;
                KvPackFileContent* pkContent = spPackFile->GetContent(pkEntry);
                ASSERT_NE(pkContent, nullptr);
                EXPECT_EQ(Extracted(pkContent), kData + std::string(1, '\0'));
            }
            EXPECT_TRUE(bFound) << static_cast<const char*>(pkEntry->m_Name);
        }
    }
    EXPECT_TRUE(GetEntries().empty());
}

// Many threads extracting from one archive at once; each result byte-exact. A pooled uncompressor handed
// to two callers would refuse the second Uncompress and make an extraction fail.
TEST_P(KvPackFileExtractionTest, ThreadsExtractFromOneArchiveAtOnce)
{
    std::vector<std::string> kData;
    ZipWriter kZip;
    for (unsigned int ui = 0; ui < 240; ++ui)
    {
        // Every fifth entry is random data that grows with ui, and the rest are repeated text.
        // Every third entry is stored and the others are deflated.
        std::string kEntry = ui % 5 == 0 ? RandomBytes(1000 + ui * 37, ui) : Repeat(TEXT, 1 + ui % 60);
        if (ui % 3 == 0)
            kZip.AddStored("entry" + std::to_string(ui), kEntry);
        else
            kZip.AddDeflated("entry" + std::to_string(ui), kEntry);
        kData.push_back(kEntry + std::string(1, '\0'));
    }
    // The large entry makes extractions of very different sizes run side by side.
    kZip.AddDeflated("large", Repeat(TEXT, 4000) + RandomBytes(300000, 7));
    kData.push_back(Repeat(TEXT, 4000) + RandomBytes(300000, 7) + std::string(1, '\0'));
    NiPointer<KvPackFile> spPackFile = OpenBytes(kZip.Build());
    ASSERT_TRUE(spPackFile);
    const NiTArray<KvPackFile::Content*>& kContents = spPackFile->GetContents();
    ASSERT_EQ(kContents.GetSize(), kData.size());

    constexpr unsigned int THREADS = 4;
    std::atomic<unsigned int> uiFailures{0};
    std::vector<std::thread> kThreads;
    for (unsigned int uiThread = 0; uiThread < THREADS; ++uiThread)
    {
        kThreads.emplace_back(
            [&, uiThread]
            {
                for (unsigned int uiRound = 0; uiRound < 3; ++uiRound)
                {
                    for (unsigned int ui = 0; ui < kData.size(); ++ui)
                    {
                        // Each thread steps through the entries with its own stride of 1 to 4.
                        // There are 241 entries, a prime, so each stride still visits every entry
                        // once per round, each round starting at a different entry.
                        const unsigned int uiEntry = (ui * (uiThread + 1) + uiRound) % kData.size();
                        KvPackFileContent* pkContent = spPackFile->GetContent(kContents.GetAt(uiEntry));
                        // Failures go into one atomic counter shared by the threads and are
                        // checked once after they are joined.
                        if (!pkContent || Extracted(pkContent) != kData[uiEntry])
                            ++uiFailures;
                    }
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(uiFailures.load(), 0u);
    EXPECT_TRUE(GetEntries().empty());
}

// Raw deflate data as zlib's compressor makes them with the given level and strategy; a full flush
// halfway adds an empty stored block between two halves.
std::string DeflateWith(const std::string& kData, int iLevel, int iStrategy, bool bFlushHalfway)
{
    z_stream kStream{};
    // Negative window bits produce a raw deflate stream with no zlib header or trailer, which is
    // how ZIP entries store it.
    deflateInit2(&kStream, iLevel, Z_DEFLATED, -MAX_WBITS, 8, iStrategy);
    // Sized by deflateBound plus a margin for the extra flush block, and cut to the real length
    // afterwards.
    std::string kOut(deflateBound(&kStream, static_cast<uLong>(kData.size())) + 64, '\0');
    kStream.next_out = reinterpret_cast<Bytef*>(kOut.data());
    kStream.avail_out = static_cast<uInt>(kOut.size());
    kStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kData.data()));
    // Without a flush the first part is empty, and the whole input goes in with Z_FINISH.
    const auto uiFirst = static_cast<uInt>(bFlushHalfway ? kData.size() / 2 : 0);
    kStream.avail_in = uiFirst;
    if (bFlushHalfway)
        deflate(&kStream, Z_FULL_FLUSH);
    kStream.avail_in = static_cast<uInt>(kData.size()) - uiFirst;
    deflate(&kStream, Z_FINISH);
    kOut.resize(kStream.total_out);
    deflateEnd(&kStream);
    return kOut;
}

struct Outcome
{
    bool bExtracted = false;
    std::string kBytes;
    std::vector<LogEntry> kMessages;
};

// Every shape of deflate data zlib's compressor makes, then the same data cut short, followed by other
// bytes, and with single bits flipped: each entry gives the same bytes or the same failure messages on both
// paths. Among the flipped bits are data that use a code value the format reserves (length codes 286 and
// 287, distance codes 30 and 31, a repeat past the end of the code lengths): zlib refuses them, libdeflate
// decodes them, and the entry's CRC sends them back to zlib.
TEST_F(KvPackFileTest, BothInflatePathsGiveTheSameResults)
{
    // Without the built-in decoder there is only one path, and nothing to compare.
    if (!DeflateDecoder::IsBuiltIn())
        GTEST_SKIP() << "this build inflates with zlib alone";
    // Repeated text, random bytes and near-repeats give literals, matches and stored blocks.
    const std::string kText = Repeat(TEXT, 30) + RandomBytes(3000, 9) + Repeat("abcabcabd", 500);
    std::vector<std::string> kStreams;
    // Ten levels times five strategies makes 50 streams, and the odd levels flush halfway.
    for (int iLevel = 0; iLevel <= 9; ++iLevel)
    {
        for (int iStrategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED})
            kStreams.push_back(DeflateWith(kText, iLevel, iStrategy, iLevel % 2 == 1));
    }
    const std::string kTypical = DeflateWith(kText, 6, Z_DEFAULT_STRATEGY, false);
    std::vector<std::string> kDamaged;
    for (std::size_t uiEighths = 0; uiEighths < 8; ++uiEighths)
        kDamaged.push_back(kTypical.substr(0, std::max<std::size_t>(1, kTypical.size() * uiEighths / 8)));
    kDamaged.push_back(kTypical + "bytes after the end");
    std::mt19937 kRandom(17);
    // 400 copies with one bit flipped, drawn from a fixed seed so every run damages the same bits.
    for (int i = 0; i < 400; ++i)
    {
        std::string kStream = kStreams[kRandom() % kStreams.size()];
        kStream[kRandom() % kStream.size()] ^= static_cast<char>(1 << (kRandom() % 8));
        kDamaged.push_back(kStream);
    }

    ZipWriter kZip;
    std::vector<std::string> kAll = kStreams;
    kAll.insert(kAll.end(), kDamaged.begin(), kDamaged.end());
    for (std::size_t ui = 0; ui < kAll.size(); ++ui)
    {
        // Each entry is added as kText and then switched to method 8 with the stream under test as
        // its raw data, so a good stream expands back to kText.
        ZipEntry& kEntry = kZip.AddStored("entry" + std::to_string(ui), kText);
        kEntry.usMethod = 8;
        kEntry.RawData = kAll[ui];
    }
    // A fixed-code block holding the literal 'a', then length code 286 or 287 at distance 1, then the end
    // of the block: libdeflate copies 258 more 'a's where zlib refuses the reserved length code.
    const std::pair<const char*, std::string> kReservedLengths[] = {
        {"length286", std::string("\x4b\x1c\x03\x00", 4)},
        {"length287", std::string("\x4b\x1c\x07\x00", 4)},
    };
    for (const auto& [pcName, kData] : kReservedLengths)
    {
        ZipEntry& kEntry = kZip.AddStored(pcName, Repeat(TEXT, 3));
        kEntry.usMethod = 8;
        kEntry.RawData = kData;
    }
    ZipEntry& kEmpty = kZip.AddStored("empty", "");
    kEmpty.usMethod = 8;
    // The deflate stream of an empty input must extract on both paths.
    kEmpty.RawData = DeflateWith("", 6, Z_DEFAULT_STRATEGY, false);
    const std::string kPath = WriteArchive(kZip.Build());
    NiPointer<KvPackFile> spPackFile = Open(kPath);
    ASSERT_TRUE(spPackFile);
    const NiTArray<KvPackFile::Content*>& kContents = spPackFile->GetContents();

    const auto ExtractAll = [&](InflatePath ePath)
    {
        // The chosen path holds only inside this lambda, and the log is cleared per entry so each
        // outcome keeps its own messages.
        ScopedInflatePath kPath(ePath);
        std::vector<Outcome> kOutcomes;
        for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
        {
            GetLogger().Clear();
            Outcome kOutcome;
            if (KvPackFileContent* pkContent = spPackFile->GetContent(kContents.GetAt(ui)))
            {
                kOutcome.bExtracted = true;
                kOutcome.kBytes = Extracted(pkContent);
            }
            kOutcome.kMessages = GetEntries();
            kOutcomes.push_back(kOutcome);
        }
        return kOutcomes;
    };
    const std::vector<Outcome> kReference = ExtractAll(InflatePath::Zlib);
    const std::vector<Outcome> kFast = ExtractAll(InflatePath::Fast);
    ASSERT_EQ(kFast.size(), kReference.size());
    const std::set<std::string> kReserved = {
        "Error while decompressing data: invalid literal/length code\n",
        "Error while decompressing data: invalid distance code\n",
        "Error while decompressing data: invalid bit length repeat\n",
    };
    unsigned int uiFailures = 0;
    unsigned int uiReservedCodes = 0;
    for (std::size_t ui = 0; ui < kReference.size(); ++ui)
    {
        SCOPED_TRACE(ui);
        const Outcome& kZlib = kReference[ui];
        const Outcome& kOther = kFast[ui];
        // The undamaged streams and the empty entry, which is the last one, must extract. Damaged
        // and reserved-code entries may fail.
        if (ui < kStreams.size() || ui == kReference.size() - 1)
        {
            EXPECT_TRUE(kZlib.bExtracted);
        }
        uiFailures += kZlib.bExtracted ? 0 : 1;
        // An entry counts toward reserved codes when zlib's first message is one of the three
        // reserved-code errors.
        if (!kZlib.bExtracted && !kZlib.kMessages.empty() && kReserved.count(kZlib.kMessages.front().kText))
            ++uiReservedCodes;
        EXPECT_EQ(kOther.bExtracted, kZlib.bExtracted);
        EXPECT_EQ(kOther.kBytes, kZlib.kBytes);
        EXPECT_EQ(kOther.kMessages, kZlib.kMessages);
    }
    // The damaged data exercise the fallback: many of them fail, some for a reserved code value.
    EXPECT_GE(uiFailures, kDamaged.size() / 8);
    EXPECT_GT(uiReservedCodes, 0u);
}
} // namespace

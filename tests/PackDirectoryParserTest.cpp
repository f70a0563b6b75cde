/*
 * Tests PackDirectoryParser on ZIP archives that ZipWriter builds in memory. A well-formed archive
 * must reach the sink as one reservation, then one Add per file entry. A damaged archive must stop
 * with the result that names the fault, after the entries already passed on. A sink that refuses
 * must end the parse with RESULT_OUT_OF_MEMORY. CollectingSink records every call, and Parse hands
 * a std::string to the parser as a byte pointer and a length.
 */
#include "support/ZipWriter.h"

#include <PackDirectoryParser.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
const std::string TEXT =
    "An entry long enough to make the archive larger than the smallest pack file may be, "
    "which is one hundred and fifty bytes.\n";

struct ParsedEntry
{
    std::string Name;
    std::uint64_t uiDataOffset;
    std::uint32_t uiCompressedSize;
    std::uint32_t uiUncompressedSize;
    std::uint16_t usMethod;

    bool operator==(const ParsedEntry& kOther) const
    {
        return Name == kOther.Name && uiDataOffset == kOther.uiDataOffset &&
               uiCompressedSize == kOther.uiCompressedSize &&
               uiUncompressedSize == kOther.uiUncompressedSize && usMethod == kOther.usMethod;
    }
};

// Keeps what it is given; refuses the reservation or the entry numbered uiRefuseAt (1 is the
// reservation, 2 the first entry) as a sink out of memory would.
class CollectingSink final : public PackDirectoryParser::Sink
{
public:
    // uiRefuseAt counts Reserve and Add calls together, starting from 1. The default 0 is never
    // reached, because the counter is incremented before it is compared, so nothing is refused.
    explicit CollectingSink(unsigned int uiRefuseAt = 0) : m_uiRefuseAt(uiRefuseAt) {}

    bool Reserve(std::uint32_t uiCount, std::uint64_t uiNameLength) override
    {
        // The arguments are recorded even on a refused call, before the counter decides.
        m_uiReservedCount = uiCount;
        m_uiReservedNames = uiNameLength;
        return ++m_uiCalls != m_uiRefuseAt;
    }

    bool Add(const PackDirectoryParser::Entry& kEntry) override
    {
        if (++m_uiCalls == m_uiRefuseAt)
            return false;
        // The name is built from a pointer and a length, so the archive bytes need no terminating
        // zero after it.
        Entries.push_back({std::string(reinterpret_cast<const char*>(kEntry.pucName), kEntry.usNameLength),
                           kEntry.uiDataOffset, kEntry.uiCompressedSize, kEntry.uiUncompressedSize,
                           kEntry.usMethod});
        return true;
    }

    std::vector<ParsedEntry> Entries;
    std::uint32_t m_uiReservedCount = 0;
    std::uint64_t m_uiReservedNames = 0;

private:
    unsigned int m_uiRefuseAt;
    unsigned int m_uiCalls = 0;
};

PackDirectoryParser::eResult Parse(const std::string& kBytes, CollectingSink& kSink)
{
    return PackDirectoryParser::Parse(reinterpret_cast<const unsigned char*>(kBytes.data()), kBytes.size(),
                                      kSink);
}

TEST(PackDirectoryParserTest, ParsesAnArchiveInMemoryIntoItsEntriesAsStored)
{
    ZipWriter kZip;
    kZip.AddFolder("Data/");
    kZip.AddStored("Data/Maps/A.NIF", TEXT);
    kZip.AddDeflated("Readme.TXT", TEXT + TEXT);
    // Index 2 is Readme.TXT, since index 0 is the folder. Extra bytes in its header shift where
    // its data starts, so GetDataOffset(2) checks that the parser accounts for them.
    kZip.Entry(2).Extra = "extra"; // moves the data
    const std::string kBytes = kZip.Build();

    CollectingSink kSink;
    EXPECT_EQ(Parse(kBytes, kSink), PackDirectoryParser::RESULT_OK);
    const std::uint32_t uiDeflated = static_cast<std::uint32_t>(ZipWriter::Deflate(TEXT + TEXT).size());
    // Methods are the ZIP codes, 0 for stored and 8 for deflated. The folder Data/ is absent, so
    // only file entries reach the sink.
    const std::vector<ParsedEntry> kExpected = {
        {"Data/Maps/A.NIF", kZip.GetDataOffset(1), static_cast<std::uint32_t>(TEXT.size()),
         static_cast<std::uint32_t>(TEXT.size()), 0},
        {"Readme.TXT", kZip.GetDataOffset(2), uiDeflated, static_cast<std::uint32_t>(2 * TEXT.size()), 8},
    };
    EXPECT_EQ(kSink.Entries, kExpected);
    // The reservation covers those two entries and the sum of their name lengths, 15 + 10 = 25
    // bytes, with no terminators.
    EXPECT_EQ(kSink.m_uiReservedCount, 2u);
    EXPECT_EQ(kSink.m_uiReservedNames, std::string("Data/Maps/A.NIFReadme.TXT").size());
}

TEST(PackDirectoryParserTest, ResultsTellWhatIsWrongAndCarryTheirMessages)
{
    struct Case
    {
        const char* pcName;
        std::function<void(std::string&, const ZipWriter&)> fnPatch;
        PackDirectoryParser::eResult eResult;
        std::size_t uiEntriesBefore;
    };
    // Each case builds a fresh two-entry archive and patches one field at its ZIP offset. In the
    // end record, +4 is the disk number, +12 the directory size and +16 the directory offset. In a
    // central record, +42 is the local header offset; in a local header, +14 is the CRC-32.
    // uiEntriesBefore is how many entries reached the sink before the fault, so a bad second entry
    // leaves one.
    const std::vector<Case> kCases = {
        {"too small", [](std::string& kBytes, const ZipWriter&) { kBytes.resize(149); },
         PackDirectoryParser::RESULT_FILE_TOO_SMALL, 0},
        {"no end record",
         [](std::string& kBytes, const ZipWriter& kZip) { PutU32(kBytes, kZip.GetEndRecordOffset(), 0); },
         PackDirectoryParser::RESULT_NO_END_RECORD, 0},
        {"other disk",
         [](std::string& kBytes, const ZipWriter& kZip) { PutU16(kBytes, kZip.GetEndRecordOffset() + 4, 1); },
         PackDirectoryParser::RESULT_OTHER_DISK, 0},
        {"directory outside the bytes",
         [](std::string& kBytes, const ZipWriter& kZip)
         { PutU32(kBytes, kZip.GetEndRecordOffset() + 16, 0xFFFFFFF0u); },
         PackDirectoryParser::RESULT_UNREADABLE, 0},
        {"second local header outside the bytes",
         [](std::string& kBytes, const ZipWriter& kZip)
         { PutU32(kBytes, kZip.GetCentralRecordOffset(1) + 42, 0xFFFFFFF0u); },
         PackDirectoryParser::RESULT_BAD_DIRECTORY, 1},
        {"second local header differs",
         [](std::string& kBytes, const ZipWriter& kZip)
         { PutU32(kBytes, kZip.GetLocalHeaderOffset(1) + 14, 1); },
         PackDirectoryParser::RESULT_BAD_DIRECTORY, 1},
        {"three bytes after the last record",
         [](std::string& kBytes, const ZipWriter& kZip)
         {
             // Sets the directory size 3 bytes above the real distance from the directory start to
             // the end record. Both records still parse, so the mismatch shows only after them,
             // with 2 entries taken.
             PutU32(kBytes, kZip.GetEndRecordOffset() + 12,
                    kZip.GetEndRecordOffset() - kZip.GetDirectoryOffset() + 3);
         },
         PackDirectoryParser::RESULT_INCONSISTENT_SIZES, 2},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ZipWriter kZip;
        kZip.AddStored("first.txt", TEXT);
        kZip.AddStored("second.txt", TEXT);
        std::string kBytes = kZip.Build();
        kCase.fnPatch(kBytes, kZip);
        CollectingSink kSink;
        EXPECT_EQ(Parse(kBytes, kSink), kCase.eResult);
        EXPECT_EQ(kSink.Entries.size(), kCase.uiEntriesBefore);
    }

    // Only three results carry a message, each ending in a newline; the rest, RESULT_OK included,
    // give null.
    EXPECT_STREQ(PackDirectoryParser::GetMessage(PackDirectoryParser::RESULT_FILE_TOO_SMALL),
                 "File size is too small\n");
    EXPECT_STREQ(PackDirectoryParser::GetMessage(PackDirectoryParser::RESULT_NO_END_RECORD),
                 "Failed to find ZIP central directory\n");
    EXPECT_STREQ(PackDirectoryParser::GetMessage(PackDirectoryParser::RESULT_INCONSISTENT_SIZES),
                 "Inconsistent sizes\n");
    for (PackDirectoryParser::eResult eResult :
         {PackDirectoryParser::RESULT_OK, PackDirectoryParser::RESULT_OTHER_DISK,
          PackDirectoryParser::RESULT_UNREADABLE, PackDirectoryParser::RESULT_BAD_DIRECTORY,
          PackDirectoryParser::RESULT_OUT_OF_MEMORY})
        EXPECT_EQ(PackDirectoryParser::GetMessage(eResult), nullptr);
}

TEST(PackDirectoryParserTest, ASinkOutOfMemoryEndsTheParseKeepingWhatItTook)
{
    ZipWriter kZip;
    kZip.AddStored("first.txt", TEXT);
    kZip.AddStored("second.txt", TEXT);
    const std::string kBytes = kZip.Build();
    // Call 1 is Reserve, so refusing it passes no entry. Call 2 refuses the first Add, again
    // leaving 0. Call 3 refuses the second Add after one entry was kept, which is what uiRefuseAt
    // - 2 gives.
    for (unsigned int uiRefuseAt : {1u, 2u, 3u})
    {
        SCOPED_TRACE(uiRefuseAt);
        CollectingSink kSink(uiRefuseAt);
        EXPECT_EQ(Parse(kBytes, kSink), PackDirectoryParser::RESULT_OUT_OF_MEMORY);
        EXPECT_EQ(kSink.Entries.size(), uiRefuseAt < 2 ? 0u : uiRefuseAt - 2);
    }
}
} // namespace

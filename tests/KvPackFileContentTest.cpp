/*
 * Tests a KvPackFileContent built over a six-byte memory stream holding "hello" and its
 * terminating zero, the way an extraction leaves it. Reads, seeks and writes go through the
 * content object, which keeps a read position. ReleaseBuffer hands the stream out and leaves the
 * object empty.
 */
#include <KvPackFileContent.h>
#include <MemoryStream.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace korvo;

namespace
{
// A content object over "hello" and its terminating zero, as an extraction leaves it.
class KvPackFileContentTest : public ::testing::Test
{
protected:
    KvPackFileContentTest()
    {
        // Six bytes, so the copy takes the string's terminating zero along with the five letters.
        MemoryStream* pkStream = new MemoryStream(6);
        std::memcpy(pkStream->GetBuffer(), "hello", 6);
        // There is no pack file behind this content, only the stream.
        m_pkContent = new KvPackFileContent(nullptr, pkStream);
    }
    ~KvPackFileContentTest() override { delete m_pkContent; }

    // Reads into a zeroed 64-byte buffer and keeps only the count Read reports, so callers must
    // ask for 64 bytes or fewer. A read at the end gives an empty string.
    std::string Read(unsigned int uiBytes)
    {
        char acBuffer[64] = {};
        const unsigned int uiRead = m_pkContent->Read(acBuffer, uiBytes);
        return std::string(acBuffer, uiRead);
    }

    KvPackFileContent* m_pkContent;
};

TEST_F(KvPackFileContentTest, ReadsFromThePositionAndStopsAtTheEnd)
{
    EXPECT_TRUE(static_cast<bool>(*m_pkContent));
    EXPECT_EQ(m_pkContent->GetFileSize(), 6u);
    EXPECT_EQ(m_pkContent->GetSize(), 6u);
    EXPECT_EQ(Read(2), "he");
    // Asking for 10 bytes from position 2 gives only the 4 that remain, the zero among them.
    EXPECT_EQ(Read(10), std::string("llo\0", 4));
    EXPECT_EQ(Read(10), "");
    m_pkContent->Seek(0, NiFile::ms_iSeekSet);
    EXPECT_EQ(m_pkContent->Read(nullptr, 3), 0u); // no buffer: nothing read, the position stays
    EXPECT_EQ(Read(1), "h");
    EXPECT_EQ(m_pkContent->Write("x", 1), 0u);
    // The failed write left the bytes alone.
    EXPECT_STREQ(reinterpret_cast<const char*>(m_pkContent->GetContent()), "hello");
}

TEST_F(KvPackFileContentTest, SeeksFromStartCurrentAndEndWithoutClamping)
{
    // Seeking 1 back from the end of the 6 bytes lands on the terminating zero, and reading from
    // there gives only that zero.
    EXPECT_TRUE(m_pkContent->Seek(-1, NiFile::ms_iSeekEnd));
    EXPECT_EQ(Read(10), std::string(1, '\0'));

    m_pkContent->Seek(1, NiFile::ms_iSeekSet);
    // From 1 and then 2 further on, the position is 3, which is the second 'l'. The read moves it
    // to 4, and going back 2 returns to 2, giving "ll".
    m_pkContent->Seek(2, NiFile::ms_iSeekCur);
    EXPECT_EQ(Read(1), "l");
    m_pkContent->Seek(-2, NiFile::ms_iSeekCur);
    EXPECT_EQ(Read(2), "ll");

    // The position is not clamped. At 100 the reads give nothing, and 4 back from 100 is 96, which
    // is still past the end.
    m_pkContent->Seek(100, NiFile::ms_iSeekSet);
    EXPECT_EQ(Read(1), "");
    m_pkContent->Seek(-4, NiFile::ms_iSeekCur);
    EXPECT_EQ(Read(1), "");

    m_pkContent->Seek(0, NiFile::ms_iSeekSet);
    // A failed seek returns false and keeps position 0, so the next read still starts at 'h'.
    EXPECT_FALSE(m_pkContent->Seek(3, 12345)); // unknown origin: no change
    EXPECT_EQ(Read(1), "h");
}

TEST_F(KvPackFileContentTest, ReleaseBufferHandsOverTheBytes)
{
    // After the handover the stream belongs to the smart pointer and the content object reports
    // itself empty: false, zero size, no buffer, nothing to read.
    NiPointer<MemoryStream> spBuffer = m_pkContent->ReleaseBuffer();
    ASSERT_TRUE(spBuffer);
    EXPECT_EQ(spBuffer->GetSize(), 6u);
    EXPECT_STREQ(spBuffer->GetBuffer(), "hello");
    EXPECT_FALSE(static_cast<bool>(*m_pkContent));
    EXPECT_EQ(Read(1), "");
    EXPECT_EQ(m_pkContent->GetFileSize(), 0u);
    EXPECT_EQ(m_pkContent->GetBuffer(), nullptr);
}
} // namespace

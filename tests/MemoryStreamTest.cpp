/*
 * Checks MemoryStream's buffer rules through its public calls. A zero size gives no buffer.
 * Allocate only grows and keeps the old bytes. SetBuffer takes over a malloc'd block and releases
 * the one it held, except when it is handed that same block again.
 */
#include "MemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using korvo::MemoryStream;
using korvo::MemoryStreamPtr;

TEST(MemoryStream, EmptyWhenSizeIsZero)
{
    korvo::MemoryStream kOnStack(0);
    EXPECT_EQ(kOnStack.GetBuffer(), nullptr);
    MemoryStreamPtr spStream = new MemoryStream(0);
    EXPECT_EQ(spStream->GetSize(), 0u);
    EXPECT_EQ(spStream->GetBuffer(), nullptr);
}

TEST(MemoryStream, AllocateGrowsKeepingContentsAndNeverShrinks)
{
    MemoryStreamPtr spStream = new MemoryStream(8);
    ASSERT_NE(spStream->GetBuffer(), nullptr);
    std::memcpy(spStream->GetBuffer(), "abcdefgh", 8);

    // Asking for 4 bytes while 8 are held leaves the size at 8. Asking for 1 << 20 (1048576) grows
    // to exactly that and carries the first 8 bytes over.
    EXPECT_TRUE(spStream->Allocate(4));
    EXPECT_EQ(spStream->GetSize(), 8u);
    EXPECT_EQ(std::memcmp(spStream->GetBuffer(), "abcdefgh", 8), 0);

    EXPECT_TRUE(spStream->Allocate(1 << 20));
    EXPECT_EQ(spStream->GetSize(), 1u << 20);
    EXPECT_EQ(std::memcmp(spStream->GetBuffer(), "abcdefgh", 8), 0);
}

TEST(MemoryStream, AdoptsBuffersWithoutCopying)
{
    char* pcEight = static_cast<char*>(std::malloc(8));
    MemoryStreamPtr spStream = new MemoryStream(8, pcEight);
    EXPECT_EQ(spStream->GetBuffer(), pcEight);
    EXPECT_EQ(spStream->GetSize(), 8u);

    char* pcSixteen = static_cast<char*>(std::malloc(16));
    spStream->SetBuffer(16, pcSixteen); // frees the eight bytes (the leak checker watches)
    EXPECT_EQ(spStream->GetBuffer(), pcSixteen);
    EXPECT_EQ(spStream->GetSize(), 16u);

    // Handing back the buffer it already holds must not free it under the stream.
    spStream->SetBuffer(16, pcSixteen);
    EXPECT_EQ(spStream->GetBuffer(), pcSixteen);
    // Touches all 16 bytes, so a memory checker would flag the block had the repeated SetBuffer
    // released it.
    std::memset(pcSixteen, 0, 16);
}

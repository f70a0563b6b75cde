/*
 * Tests a bit array stored in 32-bit words, whose allocated size is always a whole number of
 * words. The tests cover SetAt and GetAt bounds, shrinking, clearing, binary operations that take
 * the shorter operand's size, inversion that never sets bits beyond the size, raw contents in and
 * out, and copying. MakeBits builds a bit array with chosen bits set. Word reads one raw storage
 * word through GetContents and returns 0xDEADBEEF past the word count, so a missing word cannot
 * pass for a zero one.
 */
#include "Bitstring.h"

#include <gtest/gtest.h>

using korvo::Bitstring;

namespace
{
Bitstring MakeBits(unsigned int uiSize, std::initializer_list<unsigned int> kSetBits)
{
    Bitstring kBits(uiSize);
    for (unsigned int uiBit : kSetBits)
        kBits.SetAt(uiBit, true);
    return kBits;
}

std::uint32_t Word(const Bitstring& kBits, unsigned int uiIndex)
{
    unsigned int uiCount = 0, uiSize = 0;
    const std::uint32_t* puiData = nullptr;
    kBits.GetContents(uiCount, uiSize, puiData);
    return uiIndex < uiCount ? puiData[uiIndex] : 0xDEADBEEFu;
}
} // namespace

// Entry k keeps the lowest k bits of a word; entry 0 stands for a full word of 32 bits.
TEST(Bitstring, MaskTableKeepsTheLowestBits)
{
    EXPECT_EQ(Bitstring::ms_BitsPerElem, 32u);
    EXPECT_EQ(Bitstring::ms_BitMaskTab[0], 0xFFFFFFFFu);
    for (unsigned int k = 1; k < 32; ++k)
        EXPECT_EQ(Bitstring::ms_BitMaskTab[k], (std::uint32_t(1) << k) - 1) << k;
}

TEST(Bitstring, SizeAndWordsFollowTheBitCount)
{
    Bitstring kEmpty;
    EXPECT_EQ(kEmpty.GetSize(), 0u);
    EXPECT_EQ(kEmpty.GetAllocatedSize(), 0u);
    EXPECT_FALSE(kEmpty.GetAt(0));

    // 40 bits need two words, so 64 bits are allocated, all starting clear.
    Bitstring kBits(40);
    EXPECT_EQ(kBits.GetSize(), 40u);
    EXPECT_EQ(kBits.GetAllocatedSize(), 64u);
    EXPECT_EQ(Word(kBits, 0), 0u);
    EXPECT_EQ(Word(kBits, 1), 0u);
    EXPECT_EQ(Bitstring(32).GetAllocatedSize(), 32u);
    EXPECT_EQ(Bitstring(0).GetAllocatedSize(), 0u);
}

// Setting bit 45 on a 40-bit array grows the size to 46, because bit 45 lies in the second word
// already allocated, at bit 45 - 32 = 13. Bit 64 would need a third word, so setting it is
// ignored.
TEST(Bitstring, SetAtGrowsTheSizeOnlyWithinAllocatedWords)
{
    Bitstring kBits(40);
    kBits.SetAt(45, true);
    EXPECT_TRUE(kBits.GetAt(45));
    EXPECT_EQ(kBits.GetSize(), 46u);
    EXPECT_EQ(Word(kBits, 1), 1u << 13);

    kBits.SetAt(64, true);
    EXPECT_FALSE(kBits.GetAt(64));
    EXPECT_EQ(kBits.GetSize(), 46u);
    EXPECT_EQ(kBits.GetAllocatedSize(), 64u);

    kBits.SetAt(45, false);
    EXPECT_FALSE(kBits.GetAt(45));
    EXPECT_EQ(kBits.GetSize(), 46u);
}

// Shrinking from 40 to 33 within the same two words still clears bit 39, so growing back does not
// revive it. Shrinking from 100 to 40 drops to two words, and bits 50 and 99 are gone when the
// array grows again. SetSize(0) frees every word.
TEST(Bitstring, ShrinkingClearsTheBitsThatWereCut)
{
    Bitstring kSameWords = MakeBits(40, {0, 39});
    ASSERT_TRUE(kSameWords.SetSize(33));
    ASSERT_TRUE(kSameWords.SetSize(40));
    EXPECT_FALSE(kSameWords.GetAt(39));
    EXPECT_TRUE(kSameWords.GetAt(0));

    Bitstring kFewerWords = MakeBits(100, {3, 39, 50, 99});
    ASSERT_TRUE(kFewerWords.SetSize(40));
    EXPECT_EQ(kFewerWords.GetAllocatedSize(), 64u);
    ASSERT_TRUE(kFewerWords.SetSize(100));
    EXPECT_TRUE(kFewerWords.GetAt(3));
    EXPECT_TRUE(kFewerWords.GetAt(39));
    EXPECT_FALSE(kFewerWords.GetAt(50));
    EXPECT_FALSE(kFewerWords.GetAt(99));

    ASSERT_TRUE(kFewerWords.SetSize(0));
    EXPECT_EQ(kFewerWords.GetAllocatedSize(), 0u);
    EXPECT_EQ(kFewerWords.GetSize(), 0u);
}

// Clear zeroes every word but keeps the size of 40.
TEST(Bitstring, ClearKeepsTheSize)
{
    Bitstring kBits = MakeBits(40, {1, 33});
    kBits.Clear();
    EXPECT_EQ(kBits.GetSize(), 40u);
    EXPECT_EQ(Word(kBits, 0), 0u);
    EXPECT_EQ(Word(kBits, 1), 0u);
}

// Over the shorter size of 10, kShort holds bits 0, 1 and 9 (0x203) and kLong holds bits 1, 2 and
// 9 (0x206). AND gives 0x202, OR gives 0x207 and XOR gives 0x005. The 70-bit result is resized to
// 10 bits in one word, and the order of the operands does not matter.
TEST(Bitstring, BinaryOperationsTakeTheShorterSize)
{
    const Bitstring kShort = MakeBits(10, {0, 1, 9});
    const Bitstring kLong = MakeBits(40, {1, 2, 9, 20, 39});
    const struct
    {
        bool (*pfnOp)(Bitstring&, const Bitstring&, const Bitstring&);
        std::uint32_t uiExpected;
    } akCases[] = {
        {&Bitstring::BitwiseAnd, 0x202u}, {&Bitstring::BitwiseOr, 0x207u}, {&Bitstring::BitwiseXOr, 0x5u}};
    for (const auto& kCase : akCases)
    {
        Bitstring kResult(70);
        ASSERT_TRUE(kCase.pfnOp(kResult, kShort, kLong));
        EXPECT_EQ(kResult.GetSize(), 10u);
        EXPECT_EQ(kResult.GetAllocatedSize(), 32u);
        EXPECT_EQ(Word(kResult, 0), kCase.uiExpected);

        Bitstring kSwapped;
        ASSERT_TRUE(kCase.pfnOp(kSwapped, kLong, kShort));
        EXPECT_EQ(Word(kSwapped, 0), kCase.uiExpected);
    }

    Bitstring kResult(5);
    // With an empty operand, the shorter size is 0, so the result becomes empty.
    ASSERT_TRUE(Bitstring::BitwiseOr(kResult, kShort, Bitstring()));
    EXPECT_EQ(kResult.GetSize(), 0u);
}

TEST(Bitstring, OperationsMayWriteIntoAnOperand)
{
    // The result may be one of the operands. Over 36 bits, {0, 5, 39} XOR {5, 35} leaves bit 0 and
    // bit 35 (bit 3 of word 1), and bit 39 is cut off. Inverting then sets every other bit of the
    // 36, giving 0xFFFFFFFE and 0x7.
    Bitstring kA = MakeBits(40, {0, 5, 39});
    const Bitstring kB = MakeBits(36, {5, 35});
    ASSERT_TRUE(Bitstring::BitwiseXOr(kA, kA, kB));
    EXPECT_EQ(kA.GetSize(), 36u);
    EXPECT_EQ(Word(kA, 0), 1u);
    EXPECT_EQ(Word(kA, 1), 1u << 3);

    ASSERT_TRUE(Bitstring::BitwiseInvert(kA, kA));
    EXPECT_EQ(Word(kA, 0), 0xFFFFFFFEu);
    EXPECT_EQ(Word(kA, 1), 0x7u);
}

TEST(Bitstring, InversionNeverSetsBitsBeyondTheSize)
{
    // Inverting 33 clear bits sets only bit 32 in the second word, not the 31 unused bits above
    // it.
    Bitstring kBits(33);
    kBits.BitwiseInvert();
    EXPECT_EQ(Word(kBits, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kBits, 1), 1u);

    Bitstring kInverted(3);
    // The result takes the source's size of 64, and only bit 63 ends up clear.
    ASSERT_TRUE(Bitstring::BitwiseInvert(kInverted, MakeBits(64, {63})));
    EXPECT_EQ(kInverted.GetSize(), 64u);
    EXPECT_EQ(Word(kInverted, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kInverted, 1), 0x7FFFFFFFu);

    // Inverting an empty array leaves it empty, and inverting it into another array frees that
    // array's words.
    Bitstring kEmpty;
    kEmpty.BitwiseInvert();
    EXPECT_EQ(kEmpty.GetSize(), 0u);
    ASSERT_TRUE(Bitstring::BitwiseInvert(kInverted, kEmpty));
    EXPECT_EQ(kInverted.GetAllocatedSize(), 0u);
}

TEST(Bitstring, SetContentsChecksTheWordCountAndMasks)
{
    const std::uint32_t auiWords[2] = {0x12345678u, 0xFFFFFFFFu};
    Bitstring kBits = MakeBits(8, {7});
    // 40 bits need two words, so a count of 1 is refused and the old contents stay.
    EXPECT_FALSE(kBits.SetContents(1, 40, auiWords));
    EXPECT_EQ(kBits.GetSize(), 8u);
    EXPECT_TRUE(kBits.GetAt(7));

    // The second word is masked to the 8 bits that remain after the first 32, so 0xFFFFFFFF is
    // stored as 0xFF.
    ASSERT_TRUE(kBits.SetContents(2, 40, auiWords));
    EXPECT_EQ(kBits.GetSize(), 40u);
    EXPECT_EQ(Word(kBits, 0), 0x12345678u);
    EXPECT_EQ(Word(kBits, 1), 0xFFu);

    // An empty array may be given a null pointer, but a null pointer with a non-zero count is
    // refused.
    ASSERT_TRUE(kBits.SetContents(0, 0, nullptr));
    EXPECT_EQ(kBits.GetAllocatedSize(), 0u);
    EXPECT_FALSE(kBits.SetContents(2, 40, nullptr));
}

TEST(Bitstring, SetContentsTakesUnsignedLongWords)
{
    static_assert(Bitstring::ms_BitsPerElem == 32, "a word constant usable at compile time");
    // Only the low 32 bits of each word count, however wide long is.
    const unsigned long aulWords[2] = {~0ul, ~0ul};
    // Built from the size 8 through copy-initialization.
    Bitstring kBits = 8;
    EXPECT_FALSE(kBits.SetContents(1, 40, aulWords));
    ASSERT_TRUE(kBits.SetContents(2, 40, aulWords));
    EXPECT_EQ(kBits.GetSize(), 40u);
    EXPECT_EQ(Word(kBits, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kBits, 1), 0xFFu);
    EXPECT_FALSE(kBits.SetContents(2, 40, static_cast<const unsigned long*>(nullptr)));

    // A null pointer constant still has one form to go to.
    ASSERT_TRUE(kBits.SetContents(0, 0, 0));
    EXPECT_EQ(kBits.GetAllocatedSize(), 0u);
}

// Assigning between equal sizes copies into the existing words. A different size reallocates to
// match the source: 100 bits become 40 bits in 64 allocated. A copy-constructed array does not
// share the source's words, self-assignment keeps the bits, and assigning an empty array frees the
// words.
TEST(Bitstring, CopiesOwnTheirWords)
{
    Bitstring kSource = MakeBits(40, {2, 38});
    Bitstring kTarget(40);
    unsigned int uiCount = 0, uiSize = 0;
    const std::uint32_t* puiBefore = nullptr;
    kTarget.GetContents(uiCount, uiSize, puiBefore);

    kTarget = kSource;
    const std::uint32_t* puiAfter = nullptr;
    kTarget.GetContents(uiCount, uiSize, puiAfter);
    EXPECT_EQ(puiAfter, puiBefore) << "same size reuses the words";
    EXPECT_TRUE(kTarget.GetAt(38));

    Bitstring kOtherSize(100);
    kOtherSize = kSource;
    EXPECT_EQ(kOtherSize.GetSize(), 40u);
    EXPECT_EQ(kOtherSize.GetAllocatedSize(), 64u);
    EXPECT_TRUE(kOtherSize.GetAt(2));

    Bitstring kCopy(kSource);
    kSource.SetAt(2, false);
    EXPECT_TRUE(kCopy.GetAt(2));
    kCopy = kCopy;
    EXPECT_TRUE(kCopy.GetAt(38));

    kCopy = Bitstring();
    EXPECT_EQ(kCopy.GetAllocatedSize(), 0u);
}

/*
 * Checks NiTArray's growth and removal rules. Add grows storage by the grow step, and the reported
 * size is the highest used slot plus one rather than a count of elements. Removal either leaves a
 * zeroed gap or fills it from the end. Slots holding NiPointer take and drop references. Each test
 * builds its own array, so no state is shared between tests.
 */
#include "NiTArray.h"
#include "NiPointer.h"
#include "NiRefObject.h"

#include <gtest/gtest.h>

namespace
{
class Counted : public NiRefObject
{
};
} // namespace

TEST(NiTArray, AddGrowsByTheStepAndSizeIsHighestUsedIndexPlusOne)
{
    // The array starts with no storage and a grow step of 5. The first Add allocates 5 slots, and
    // the sixth Add grows the storage to 10.
    NiTArray<int> kArray(0, 5);
    EXPECT_EQ(kArray.GetAllocatedSize(), 0u);
    EXPECT_EQ(kArray.Add(7), 0u);
    EXPECT_EQ(kArray.GetAllocatedSize(), 5u);
    for (int i = 1; i < 6; ++i)
        kArray.Add(7 + i);
    EXPECT_EQ(kArray.GetAllocatedSize(), 10u);
    EXPECT_EQ(kArray.GetSize(), 6u);

    // RemoveAt zeroes slot 2 but the size stays 6, because slot 5 is still the highest used slot.
    // Only the effective size leaves the gap out.
    kArray.RemoveAt(2);
    EXPECT_EQ(kArray.GetSize(), 6u);
    EXPECT_EQ(kArray.GetEffectiveSize(), 5u);
    EXPECT_EQ(kArray.GetAt(2), 0);
    // Clearing the last used slot drops the size to 5, which is the highest used index 4 plus one.
    kArray.RemoveAt(5);
    EXPECT_EQ(kArray.GetSize(), 5u);
    // AddFirstEmpty reuses the gap at index 2. Add always appends at the current size, which is 5
    // here.
    EXPECT_EQ(kArray.AddFirstEmpty(99), 2u);
    EXPECT_EQ(kArray.GetAt(2), 99);
    EXPECT_EQ(kArray.Add(100), 5u);

    // SetAt inside the 10 allocated slots raises the size to 10 without growing the storage.
    kArray.SetAt(9, 1);
    EXPECT_EQ(kArray.GetSize(), 10u);
    kArray.SetAt(10, 1); // outside the storage: ignored
    EXPECT_EQ(kArray.GetAt(10), 0);
    EXPECT_EQ(kArray.GetSize(), 10u);
}

TEST(NiTArray, GrowStepOfOneAndZero)
{
    NiTArray<int> kByOne(0, 1);
    for (int i = 1; i <= 3; ++i)
    {
        kByOne.Add(i);
        EXPECT_EQ(kByOne.GetAllocatedSize(), static_cast<unsigned int>(i));
    }
    // A grow step of 0 fixes the array at 2 slots, so the third Add fails with ~0u. SetAtGrow
    // still grows the storage to reach slot 4, and the size becomes 5.
    NiTArray<int> kFixed(2, 0);
    EXPECT_EQ(kFixed.Add(1), 0u);
    EXPECT_EQ(kFixed.Add(2), 1u);
    EXPECT_EQ(kFixed.Add(3), ~0u);
    EXPECT_EQ(kFixed.SetAtGrow(4, 5), 4u);
    EXPECT_EQ(kFixed.GetSize(), 5u);
}

TEST(NiTArray, RemoveAtAndFillMovesTheLastElementIntoTheGap)
{
    NiTArray<int> kArray(4, 1);
    for (int i = 1; i <= 4; ++i)
        kArray.Add(i);
    // The last element, 4, moves into slot 0, and the removed value 1 is returned. Removing the
    // last slot itself moves nothing.
    EXPECT_EQ(kArray.RemoveAtAndFill(0), 1);
    EXPECT_EQ(kArray.GetSize(), 3u);
    EXPECT_EQ(kArray.GetAt(0), 4);
    EXPECT_EQ(kArray.GetAt(1), 2);
    EXPECT_EQ(kArray.RemoveAtAndFill(2), 3);
    EXPECT_EQ(kArray.GetSize(), 2u);
    // Remove searches by value. After the fill, 2 sits at index 1, and a second search finds
    // nothing.
    EXPECT_EQ(kArray.Remove(2), 1u);
    EXPECT_EQ(kArray.Remove(2), ~0u);
    EXPECT_EQ(kArray.GetSize(), 1u);
}

TEST(NiTArray, CompactAndShrinkingKeepOrder)
{
    NiTArray<int> kArray(6, 1);
    for (int i = 1; i <= 6; ++i)
        kArray.Add(i);
    // These removals leave gaps at 0 and 3. Compact closes them and keeps the order, giving 2, 3,
    // 5, 6.
    kArray.RemoveAt(0);
    kArray.RemoveAt(3);
    kArray.Compact();
    EXPECT_EQ(kArray.GetSize(), 4u);
    int aiExpected[] = {2, 3, 5, 6};
    for (unsigned int ui = 0; ui < 4; ++ui)
        EXPECT_EQ(kArray.GetAt(ui), aiExpected[ui]);
    EXPECT_TRUE(kArray.SetSize(2));
    EXPECT_EQ(kArray.GetSize(), 2u);
    EXPECT_EQ(kArray.GetEffectiveSize(), 2u);
}

TEST(NiTArray, SmartPointerSlotsHoldAndReleaseReferences)
{
    NiPointer<Counted> spFirst = new Counted;
    NiPointer<Counted> spSecond = new Counted;
    {
        NiTArray<NiPointer<Counted>> kArray(0, 1);
        kArray.Add(spFirst);
        kArray.Add(spSecond);
        NiTArray<NiPointer<Counted>> kCopy(kArray);
        // There are three references: spFirst itself, kArray and kCopy. This shows that copying
        // the array copied each smart pointer.
        EXPECT_EQ(spFirst->GetRefCount(), 3u);
        // Filling the gap releases spFirst's slot in kArray and moves spSecond into slot 0.
        kArray.RemoveAtAndFill(0);
        EXPECT_EQ(spFirst->GetRefCount(), 2u);
        EXPECT_EQ(kArray.GetAt(0), spSecond);
        // RemoveAll releases only kArray's hold on spSecond. kCopy keeps its references until the
        // scope ends.
        kArray.RemoveAll();
        EXPECT_EQ(spSecond->GetRefCount(), 2u);
    }
    EXPECT_EQ(spFirst->GetRefCount(), 1u);
    EXPECT_EQ(spSecond->GetRefCount(), 1u);
}

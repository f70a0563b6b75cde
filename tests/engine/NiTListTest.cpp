/*
 * Checks the engine's two linked lists. NiTPointerList stores values in nodes, while NiTObjectList
 * builds records in place and hands out pointers to them. Both are reached through an opaque
 * NiTListIterator that the Get, Find and Remove calls read or move. The two helpers turn a walk in
 * either direction into a vector, so order and links can be compared in one step.
 */
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiTObjectList.h"
#include "NiTPointerList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// GetNext returns the value at kPos and advances kPos. After the tail, kPos becomes null, which
// ends the loop.
template <class TList> std::vector<int> Forward(const TList& kList)
{
    std::vector<int> kValues;
    for (NiTListIterator kPos = kList.GetHeadPos(); kPos;)
        kValues.push_back(kList.GetNext(kPos));
    return kValues;
}

// Mirrors Forward from the tail using GetPrev. A broken back link therefore shows up even when the
// forward order is right.
template <class TList> std::vector<int> Backward(const TList& kList)
{
    std::vector<int> kValues;
    for (NiTListIterator kPos = kList.GetTailPos(); kPos;)
        kValues.push_back(kList.GetPrev(kPos));
    return kValues;
}

struct Record
{
    float m_fTime = 0.0f;
    char m_acName[8] = {};
    // Compares both the time and the name. NiTObjectList's Remove uses this comparison to find the
    // record to drop.
    bool operator==(const Record& kOther) const
    {
        return m_fTime == kOther.m_fTime && std::strcmp(m_acName, kOther.m_acName) == 0;
    }
};

class Counted : public NiRefObject
{
};
} // namespace

TEST(NiTPointerList, AddInsertAndWalkBothWays)
{
    NiTPointerList<int> kList;
    EXPECT_TRUE(kList.IsEmpty());
    kList.AddTail(2);
    kList.AddHead(1);
    // The iterator returned by AddTail stays valid as nodes are inserted on either side of it.
    NiTListIterator kFour = kList.AddTail(4);
    kList.InsertBefore(kFour, 3);
    kList.InsertAfter(kFour, 5);
    EXPECT_EQ(Forward(kList), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Backward(kList), (std::vector<int>{5, 4, 3, 2, 1}));
    // GetSize counts nodes, so every add and insert above counted once.
    EXPECT_EQ(kList.GetSize(), 5u);
    EXPECT_EQ(kList.GetHead(), 1);
    EXPECT_EQ(kList.GetTail(), 5);
    EXPECT_EQ(kList.GetNextPos(kFour), kList.GetTailPos());
    EXPECT_EQ(kList.Get(kList.GetPrevPos(kFour)), 3);
}

TEST(NiTPointerList, RemovalsKeepTheLinksAndMoveThePosition)
{
    NiTPointerList<int> kList;
    for (int i = 1; i <= 6; ++i)
        kList.AddTail(i);
    EXPECT_EQ(kList.RemoveHead(), 1);
    EXPECT_EQ(kList.RemoveTail(), 6);
    NiTListIterator kPos = kList.FindPos(3);
    ASSERT_NE(kPos, nullptr);
    // RemovePos returns the removed value, 3, and moves kPos on to the next node, which holds 4.
    EXPECT_EQ(kList.RemovePos(kPos), 3);
    EXPECT_EQ(kList.Get(kPos), 4);
    EXPECT_TRUE(kList.Remove(5));
    EXPECT_FALSE(kList.Remove(5));
    // Searching from the head finds 4 at the same node that kPos already points to.
    EXPECT_EQ(kList.FindPos(4, kList.GetHeadPos()), kPos);
    EXPECT_EQ(Forward(kList), (std::vector<int>{2, 4}));
    EXPECT_EQ(Backward(kList), (std::vector<int>{4, 2}));
    kList.RemoveAll();
    // RemoveHead on the emptied list returns 0, and both end positions are null.
    EXPECT_EQ(kList.RemoveHead(), 0);
    EXPECT_EQ(kList.GetHeadPos(), nullptr);
    EXPECT_EQ(kList.GetTailPos(), nullptr);
}

TEST(NiTPointerList, SmartPointersAreReleasedWithTheirNodes)
{
    NiPointer<Counted> spObject = new Counted;
    {
        NiTPointerList<NiPointer<Counted>> kList;
        kList.AddTail(spObject);
        kList.AddTail(spObject);
        // The same object is added twice, so there is one reference per node plus spObject's own.
        EXPECT_EQ(spObject->GetRefCount(), 3u);
        kList.RemoveHead();
        EXPECT_EQ(spObject->GetRefCount(), 2u);
    }
    EXPECT_EQ(spObject->GetRefCount(), 1u);
}

TEST(NiTObjectList, RecordsAreCreatedInPlace)
{
    NiTObjectList<Record> kList;
    // Each AddNew and InsertNew call returns a default-constructed record held in the list's own
    // node, to be filled in afterwards.
    Record* pkSecond = kList.AddNewTail();
    pkSecond->m_fTime = 2.0f;
    Record* pkFirst = kList.AddNewHead();
    pkFirst->m_fTime = 1.0f;
    // kPos stays on the record with time 2.0. The middle record goes before it and the last record
    // after it.
    NiTListIterator kPos = kList.GetTailPos();
    Record* pkMiddle = kList.InsertNewBefore(kPos);
    pkMiddle->m_fTime = 1.5f;
    std::strcpy(pkMiddle->m_acName, "mid");
    Record* pkLast = kList.InsertNewAfter(kPos);
    pkLast->m_fTime = 3.0f;

    std::vector<float> kTimes;
    for (NiTListIterator kWalk = kList.GetHeadPos(); kWalk;)
        kTimes.push_back(kList.GetNext(kWalk).m_fTime);
    EXPECT_EQ(kTimes, (std::vector<float>{1.0f, 1.5f, 2.0f, 3.0f}));
    // GetHead and GetTail return pointers to the stored records, not copies.
    EXPECT_EQ(kList.GetHead(), pkFirst);
    EXPECT_EQ(kList.GetTail(), pkLast);

    // Remove finds the record through Record's operator== and drops its node.
    EXPECT_TRUE(kList.Remove(*pkMiddle));
    kList.RemoveHead();
    kList.RemoveTail();
    ASSERT_EQ(kList.GetSize(), 1u);
    EXPECT_EQ(kList.GetHead()->m_fTime, 2.0f);
    NiTListIterator kOnly = kList.GetHeadPos();
    // Removing the only node sets kOnly to null. GetHead on the now empty object list returns
    // null.
    kList.RemovePos(kOnly);
    EXPECT_EQ(kOnly, nullptr);
    EXPECT_EQ(kList.GetHead(), nullptr);
}

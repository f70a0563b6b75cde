/*
 * Checks the engine's hash maps through the order their walk returns. Entries come out bucket by
 * bucket in ascending bucket index and, within a bucket, from the head of the chain, where new
 * keys are placed. NiTPointerMap puts an integer key in bucket key mod hash size, and NiTMap takes
 * pointer keys. NiTStringPointerMap hashes strings as a multiply-by-33 sum over signed bytes, and
 * either copies or borrows its keys. Walk reads a whole map through GetFirstPos and GetNext into a
 * vector of pairs, so a test can compare order and contents at once.
 */
#include "NiTMap.h"
#include "NiTPointerMap.h"
#include "NiTStringPointerMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// GetNext fills in the key and value for the entry at kPos and moves kPos on. After the last
// entry, kPos is null.
template <class TMap, class TKEY, class TVAL> std::vector<std::pair<TKEY, TVAL>> Walk(const TMap& kMap)
{
    std::vector<std::pair<TKEY, TVAL>> kEntries;
    for (NiTMapIterator kPos = kMap.GetFirstPos(); kPos;)
    {
        TKEY key{};
        TVAL val{};
        kMap.GetNext(kPos, key, val);
        kEntries.emplace_back(key, val);
    }
    return kEntries;
}

// Each key is copied into a std::string, so the result outlives any borrowed key pointers.
std::vector<std::string> WalkKeys(const NiTStringPointerMap<int>& kMap)
{
    std::vector<std::string> kKeys;
    for (auto& kEntry : Walk<NiTStringPointerMap<int>, const char*, int>(kMap))
        kKeys.emplace_back(kEntry.first);
    return kKeys;
}
} // namespace

TEST(NiTPointerMap, ThirtySevenBucketsWalkIdsZeroToTwentyInAscendingOrder)
{
    NiTPointerMap<unsigned int, int> kMap;
    EXPECT_EQ(kMap.GetHashSize(), 37u);
    // With 37 buckets, each id from 0 to 20 has a bucket to itself. The walk is therefore
    // ascending whatever the insertion order.
    for (unsigned int uiId :
         {20u, 3u, 0u, 17u, 9u, 12u, 1u, 5u, 19u, 2u, 4u, 6u, 7u, 8u, 10u, 11u, 13u, 14u, 15u, 16u, 18u})
        EXPECT_TRUE(kMap.SetAt(uiId, static_cast<int>(uiId) * 10));
    auto kEntries = Walk<decltype(kMap), unsigned int, int>(kMap);
    ASSERT_EQ(kEntries.size(), 21u);
    for (unsigned int ui = 0; ui < 21; ++ui)
    {
        EXPECT_EQ(kEntries[ui].first, ui);
        EXPECT_EQ(kEntries[ui].second, static_cast<int>(ui) * 10);
    }
}

TEST(NiTPointerMap, NewKeysGoToTheHeadOfTheirChainAndReplacingKeepsThePlace)
{
    NiTPointerMap<unsigned int, int> kMap;
    kMap.SetAt(1, 100);
    kMap.SetAt(36, 3600);
    kMap.SetAt(38, 3800); // bucket 1, ahead of 1
    kMap.SetAt(37, 3700); // bucket 0
    kMap.SetAt(75, 7500); // bucket 1, ahead of 38
    kMap.SetAt(38, -1);   // replaced in place
    using Entry = std::pair<unsigned int, int>;
    // Bucket 0 holds 37. Bucket 1 holds 75, 38 and 1, newest first, and 38 keeps its place after
    // being replaced. Bucket 36 holds 36.
    std::vector<Entry> kExpected{{37, 3700}, {75, 7500}, {38, -1}, {1, 100}, {36, 3600}};
    EXPECT_EQ((Walk<decltype(kMap), unsigned int, int>(kMap)), kExpected);
    EXPECT_EQ(kMap.GetCount(), 5u);

    // A key known to be new goes to the same place without a search.
    NiTPointerMap<unsigned int, int> kKnownNew;
    for (const Entry& kEntry :
         {Entry{1, 100}, Entry{36, 3600}, Entry{38, -1}, Entry{37, 3700}, Entry{75, 7500}})
        EXPECT_TRUE(kKnownNew.SetNewAt(kEntry.first, kEntry.second));
    EXPECT_EQ((Walk<decltype(kKnownNew), unsigned int, int>(kKnownNew)), kExpected);
    int iValue = 0;
    EXPECT_TRUE(kKnownNew.GetAt(38, iValue) && iValue == -1);
    EXPECT_EQ(kKnownNew.GetCount(), 5u);
}

TEST(NiTPointerMap, IdsAboveTheSignedRangeHashAsUnsigned)
{
    NiTPointerMap<unsigned int, int> kMap;
    kMap.SetAt(4294967295u, 1); // 4294967295 mod 37 = 6
    kMap.SetAt(6u, 2);
    kMap.SetAt(5u, 3);
    using Entry = std::pair<unsigned int, int>;
    // 5 owns bucket 5. In bucket 6, the key 6 was added after 4294967295, so 6 sits ahead of it at
    // the head of the chain.
    std::vector<Entry> kExpected{{5u, 3}, {6u, 2}, {4294967295u, 1}};
    EXPECT_EQ((Walk<decltype(kMap), unsigned int, int>(kMap)), kExpected);
}

TEST(NiTPointerMap, LookupRemovalAndRemovingWhileWalking)
{
    // Seven buckets for 30 keys make chains of four or five keys, for example 0, 7, 14, 21 and 28
    // in bucket 0. Lookups and removals therefore run along the chains.
    NiTPointerMap<unsigned int, int> kMap(7);
    for (unsigned int ui = 0; ui < 30; ++ui)
        kMap.SetAt(ui, static_cast<int>(ui));
    int iValue = 0;
    EXPECT_TRUE(kMap.GetAt(14, iValue));
    EXPECT_EQ(iValue, 14);
    EXPECT_FALSE(kMap.GetAt(99, iValue));
    // RemoveAt hands back the removed value through its out-parameter.
    EXPECT_TRUE(kMap.RemoveAt(14, iValue));
    EXPECT_EQ(iValue, 14);
    // A second removal of the same key fails. This call uses the overload without a value
    // out-parameter.
    EXPECT_FALSE(kMap.RemoveAt(14));

    // Removing the entry just handed out keeps the walk going.
    unsigned int uiVisited = 0;
    // GetNext has already moved kPos past an entry before RemoveAt deletes it, so the walk
    // survives the removal. The 30 keys less the removed 14 give 29 visits.
    for (NiTMapIterator kPos = kMap.GetFirstPos(); kPos;)
    {
        unsigned int uiKey = 0;
        kMap.GetNext(kPos, uiKey, iValue);
        EXPECT_TRUE(kMap.RemoveAt(uiKey));
        ++uiVisited;
    }
    EXPECT_EQ(uiVisited, 29u);
    EXPECT_TRUE(kMap.IsEmpty());
    EXPECT_EQ(kMap.GetFirstPos(), nullptr);
}

TEST(NiTMap, PointerKeysAndRemoveAll)
{
    int aiObjects[3] = {};
    // The map has 2011 buckets. Only the addresses act as keys; the ints they point to are never
    // read.
    NiTMap<int*, float> kMap(2011);
    kMap.SetAt(&aiObjects[0], 1.0f);
    kMap.SetAt(&aiObjects[2], 3.0f);
    float fValue = 0.0f;
    EXPECT_TRUE(kMap.GetAt(&aiObjects[2], fValue));
    EXPECT_EQ(fValue, 3.0f);
    EXPECT_FALSE(kMap.GetAt(&aiObjects[1], fValue));
    // After RemoveAll, the count is 0 and earlier keys no longer resolve.
    kMap.RemoveAll();
    EXPECT_EQ(kMap.GetCount(), 0u);
    EXPECT_FALSE(kMap.GetAt(&aiObjects[0], fValue));
}

TEST(NiTStringPointerMap, HashIsThirtyThreeTimesPlusSignedBytes)
{
    // Each byte is added, as a signed char, to 33 times the running sum. "a" gives 97, and "Ab"
    // gives 65 times 33 plus 98, which is 2243.
    EXPECT_EQ(NiTStringHashFunctor::HashString(""), 0u);
    EXPECT_EQ(NiTStringHashFunctor::HashString("a"), 97u);
    EXPECT_EQ(NiTStringHashFunctor::HashString("Ab"), 2243u);
    // Byte 0xE9 counts as -23, which wraps to 2^32 minus 23 in the unsigned result.
    EXPECT_EQ(NiTStringHashFunctor::HashString("\xe9"), 4294967273u);
    EXPECT_EQ(NiTStringHashFunctor::HashString("textures\\wall.dds"), 490179545u);
    EXPECT_EQ(NiTStringHashFunctor::KeyToHashIndex("c:\\game\\data\\textures\\wall.dds", 2011), 1626u);
    // KeyToHashIndex is the hash modulo the bucket count: 4294967273 mod 37 is 21.
    EXPECT_EQ(NiTStringHashFunctor::KeyToHashIndex("\xe9", 37), 21u);
}

TEST(NiTStringPointerMap, CollidingKeysChainFromTheHeadAndCompareExactly)
{
    NiTStringPointerMap<int> kMap; // "a" and "Ab" both fall into bucket 23
    // 97 mod 37 and 2243 mod 37 are both 23, so these two keys share a chain.
    kMap.SetAt("a", 1);
    kMap.SetAt("Ab", 2);
    kMap.SetAt("\xe9", 3); // bucket 21
    // Bucket 21 comes first. In bucket 23, the later key "Ab" is at the head, ahead of "a".
    EXPECT_EQ(WalkKeys(kMap), (std::vector<std::string>{"\xe9", "Ab", "a"}));
    int iValue = 0;
    // Lookups compare whole strings exactly, so keys that differ only in letter case do not match.
    EXPECT_FALSE(kMap.GetAt("A", iValue));
    EXPECT_FALSE(kMap.GetAt("ab", iValue));
    // Setting an existing key replaces its value and keeps its place in the chain.
    kMap.SetAt("a", 10);
    EXPECT_TRUE(kMap.GetAt("a", iValue));
    EXPECT_EQ(iValue, 10);
    EXPECT_EQ(WalkKeys(kMap), (std::vector<std::string>{"\xe9", "Ab", "a"}));
}

TEST(NiTStringPointerMap, CopiesKeysOnlyWhenAsked)
{
    char acKey[] = "textures\\wall.dds";
    // With true, the map stores its own copy of each key. With false, it stores the caller's
    // pointer.
    NiTStringPointerMap<int> kCopying(37, true);
    NiTStringPointerMap<int> kBorrowing(2011, false);
    kCopying.SetAt(acKey, 1);
    kBorrowing.SetAt(acKey, 2);

    NiTMapIterator kPos = kBorrowing.GetFirstPos();
    const char* pcKey = nullptr;
    int iValue = 0;
    kBorrowing.GetNext(kPos, pcKey, iValue);
    // The borrowing map hands back the very buffer that was passed in.
    EXPECT_EQ(pcKey, acKey);
    kPos = kCopying.GetFirstPos();
    kCopying.GetNext(kPos, pcKey, iValue);
    EXPECT_NE(pcKey, acKey);

    // Changing the caller's buffer leaves the copying map's key as it was. The old spelling still
    // finds and removes the entry.
    acKey[0] = 'T';
    EXPECT_TRUE(kCopying.GetAt("textures\\wall.dds", iValue));
    EXPECT_TRUE(kCopying.RemoveAt("textures\\wall.dds"));
    EXPECT_EQ(kCopying.GetCount(), 0u);
}

// Entries come from blocks the map keeps: removed entries are reused, and the map stays whole across
// many blocks, removals, a full clear and refilling.
TEST(NiTStringPointerMap, KeepsEveryEntryAcrossRemovalClearAndRefill)
{
    // 37 buckets for thousands of keys give long chains. Keys must be copied here because each
    // std::to_string temporary dies right after SetAt.
    NiTStringPointerMap<int> kMap(37, true);
    auto Fill = [&kMap](int iFirst, int iLast)
    {
        for (int i = iFirst; i < iLast; ++i)
            ASSERT_TRUE(kMap.SetAt(std::to_string(i).c_str(), i));
    };
    auto ExpectExactly = [&kMap](const std::vector<int>& kValues)
    {
        ASSERT_EQ(kMap.GetCount(), kValues.size());
        for (int iExpected : kValues)
        {
            int iValue = -1;
            EXPECT_TRUE(kMap.GetAt(std::to_string(iExpected).c_str(), iValue));
            EXPECT_EQ(iValue, iExpected);
        }
    };

    Fill(0, 5000);
    // Removes the 2500 even keys below 5000, so the entries they held can be reused by the next
    // Fill.
    for (int i = 0; i < 5000; i += 2)
        EXPECT_TRUE(kMap.RemoveAt(std::to_string(i).c_str()));
    Fill(5000, 7500);
    // Expected contents are the odd keys below 5000 plus every key from 5000 to 7499, which is
    // 5000 keys in all.
    std::vector<int> kExpected;
    for (int i = 0; i < 7500; ++i)
    {
        if (i >= 5000 || i % 2 == 1)
            kExpected.push_back(i);
    }
    ExpectExactly(kExpected);

    // RemoveAll must leave nothing to walk, and the map must still accept a fresh fill of 3000
    // keys.
    kMap.RemoveAll();
    EXPECT_EQ(kMap.GetFirstPos(), nullptr);
    Fill(0, 3000);
    kExpected.clear();
    for (int i = 0; i < 3000; ++i)
        kExpected.push_back(i);
    ExpectExactly(kExpected);
}

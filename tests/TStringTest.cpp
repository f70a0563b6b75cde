/*
 * Checks TString, a reference-counted string whose copies share one record that holds the text and
 * its count, and TStringBlock, which places many such strings in one allocation. A null TString
 * has no record at all, which is not the same as an empty text, and in comparisons it matches only
 * nullptr. Copies made and released on several threads show that counts stay exact and a block is
 * freed once.
 */
#include "TString.h"
#include "TStringBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using korvo::TString;
using korvo::TStringBlock;

TEST(TString, NullMeansNoText)
{
    TString<char> kEmpty;
    EXPECT_TRUE(kEmpty.IsNull());
    EXPECT_EQ(kEmpty.GetString(), nullptr);
    EXPECT_EQ(kEmpty.GetLength(), 0u);
    // No record, so no count.
    EXPECT_EQ(kEmpty.GetRefCount(), 0u);
    TString<char> kFromNull(nullptr);
    EXPECT_TRUE(kFromNull.IsNull());
    EXPECT_FALSE(kEmpty.Equals(nullptr));
    // A null string equals no text, not even an empty one.
    EXPECT_FALSE(kEmpty.Equals(""));

    TString<char> kBlank("");
    EXPECT_FALSE(kBlank.IsNull());
    EXPECT_TRUE(kBlank.Equals(""));
}

TEST(TString, CopiesShareOneRecordAndAssigningTextMakesANewOne)
{
    char acText[] = "script.lua";
    TString<char> kFirst(acText);
    // The constructor copies the text, so later changes to the source don't reach it.
    EXPECT_NE(kFirst.GetString(), acText);
    acText[0] = 'S';
    EXPECT_STREQ(kFirst, "script.lua");

    TString<char> kSecond = kFirst;
    // A copy shares the same record, so the text pointer is the same.
    EXPECT_EQ(kSecond.GetString(), kFirst.GetString());
    EXPECT_EQ(kFirst.GetRefCount(), 2u);

    // Assigning text makes a new record and drops the share with kFirst.
    kSecond = "other";
    EXPECT_NE(kSecond.GetString(), kFirst.GetString());
    EXPECT_EQ(kFirst.GetRefCount(), 1u);
    EXPECT_EQ(kSecond.GetRefCount(), 1u);

    // kSecond holds the only reference, so this checks that the text survives being assigned from
    // itself.
    kSecond = kSecond.GetString(); // a copy of its own text
    EXPECT_STREQ(kSecond.c_str(), "other");
    kSecond = kFirst;
    // Self-assignment leaves the count at 2.
    kSecond = kSecond;
    EXPECT_EQ(kFirst.GetRefCount(), 2u);
    kSecond = nullptr;
    EXPECT_TRUE(kSecond.IsNull());
    EXPECT_EQ(kFirst.GetRefCount(), 1u);

    TString<char> kMoved(std::move(kFirst));
    // A move leaves the source null and takes over its reference without changing the count.
    EXPECT_TRUE(kFirst.IsNull());
    EXPECT_EQ(kMoved.GetRefCount(), 1u);
    // "script.lua" has 10 characters.
    EXPECT_EQ(kMoved.GetLength(), 10u);
}

TEST(TString, EqualsComparesBytesExactly)
{
    TString<char> kName("Data\\Wall.dds");
    EXPECT_TRUE(kName.Equals("Data\\Wall.dds"));
    // The comparison is case-sensitive.
    EXPECT_FALSE(kName.Equals("data\\wall.dds"));
    EXPECT_FALSE(kName.Equals("Data\\Wall.dd"));
    EXPECT_FALSE(kName.Equals("Data\\Wall.ddsx"));
    EXPECT_FALSE(kName.Equals(nullptr));
}

TEST(TString, EqualityComparesTextAndOnlyNullptrMatchesNoText)
{
    const TString<char> kName("Data\\Wall.dds");
    const TString<char> kCopy(kName);
    const TString<char> kNone;
    EXPECT_TRUE(kName == "Data\\Wall.dds");
    EXPECT_TRUE("Data\\Wall.dds" == kName);
    EXPECT_TRUE(kName != "data\\wall.dds");
    EXPECT_TRUE(kName == TString<char>("Data\\Wall.dds")); // another record, the same text
    EXPECT_TRUE(kName == kCopy);
    EXPECT_EQ(kName, "Data\\Wall.dds");
    // Two null strings are not equal, because neither has text.
    EXPECT_FALSE(kNone == kNone); // a missing text matches nothing
    EXPECT_FALSE(kNone == "");
    // Comparing with nullptr is how == tests for no text.
    EXPECT_TRUE(kNone == nullptr);
    EXPECT_TRUE(nullptr == kNone);
    EXPECT_TRUE(kName != nullptr);
    EXPECT_FALSE(kName == static_cast<const char*>(nullptr));
}

TEST(TString, CountsStayExactUnderConcurrentCopies)
{
    TString<char> kShared("shared");
    std::vector<std::thread> kThreads;
    for (int iThread = 0; iThread < 4; ++iThread)
    {
        kThreads.emplace_back(
            [&kShared]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    // 4 threads each copy and release 10000 times; one lost or doubled update
                    // would leave a count other than 1.
                    TString<char> kCopy(kShared);
                    TString<char> kOther = kCopy;
                    kOther = "own";
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(kShared.GetRefCount(), 1u);
}

// Strings made by a block live in one allocation, outlive their maker and behave like any other string;
// a block that is full makes the rest on their own. The leak checker of the sanitizer builds shows the
// block is freed once its last string goes.
TEST(TStringBlock, StringsShareOneBlockAndOutliveTheirMaker)
{
    std::vector<TString<char>> kNames(4);
    TString<char> kKept;
    {
        TStringBlock<char> kBlock;
        // The block is reserved for 3 strings and 9 characters.
        ASSERT_TRUE(kBlock.Reserve(3, 9));
        ASSERT_TRUE(kBlock.Make("abc", 3, kNames[0]));
        // Only the given 3 characters are taken, so the text is "def".
        ASSERT_TRUE(kBlock.Make("defXX", 3, kNames[1]));
        ASSERT_TRUE(kBlock.Make("", 0, kNames[2]));
        // After "abc", "def" and the empty text, the block is full, so the 8 characters of
        // "overflow" get their own record.
        ASSERT_TRUE(kBlock.Make("overflow", 8, kNames[3]));
        // Neighbours in one allocation sit a few bytes apart.
        const auto iDistance = kNames[1].GetString() - kNames[0].GetString();
        EXPECT_GT(iDistance, 0);
        EXPECT_LT(iDistance, 32);
        kKept = kNames[1];
    }
    EXPECT_STREQ(kNames[0], "abc");
    EXPECT_STREQ(kNames[1], "def");
    EXPECT_STREQ(kNames[2], "");
    EXPECT_STREQ(kNames[3], "overflow");
    // kKept and kNames[1] share one record after the block itself is gone.
    EXPECT_EQ(kKept.GetRefCount(), 2u);

    kNames[1] = "replaced";
    kNames[0] = nullptr;
    kNames[2] = kNames[3];
    EXPECT_STREQ(kKept, "def");
    // Every other string has let go, and kKept's text still holds because its record keeps the
    // block alive.
    EXPECT_EQ(kKept.GetRefCount(), 1u);
}

TEST(TStringBlock, RefusesEmptyOrOversizedBlocksAndStillMakesStrings)
{
    TStringBlock<char> kBlock;
    // A block of no strings is refused.
    EXPECT_FALSE(kBlock.Reserve(0, 0));
    // Past 4 GiB on every platform; on 32-bit ones the sum must not wrap.
    EXPECT_FALSE(kBlock.Reserve(1, SIZE_MAX));
    EXPECT_FALSE(kBlock.Reserve(2, UINT32_MAX - 1));
    TString<char> kName("old");
    // Without a reservation Make still works; it replaces the old record, leaving a count of 1.
    ASSERT_TRUE(kBlock.Make("new", 3, kName));
    EXPECT_STREQ(kName, "new");
    EXPECT_EQ(kName.GetRefCount(), 1u);
    // Made from its own text, the first 2 characters are copied before the old record is released.
    ASSERT_TRUE(kBlock.Make(kName, 2, kName)); // from its own text
    EXPECT_STREQ(kName, "ne");

    ASSERT_TRUE(kBlock.Reserve(1, 8));
    // The same applies to a string made inside a block.
    ASSERT_TRUE(kBlock.Make(kName, 1, kName));
    EXPECT_STREQ(kName, "n");
}

TEST(TStringBlock, StringsReleasedOnManyThreadsFreeTheBlockOnce)
{
    constexpr int NAMES = 4000;
    std::vector<TString<char>> kNames(NAMES);
    {
        TStringBlock<char> kBlock;
        // Each name, "n0" up to "n3999", takes at most 5 characters, well within the 8 reserved
        // per name.
        ASSERT_TRUE(kBlock.Reserve(NAMES, NAMES * 8));
        for (int i = 0; i < NAMES; ++i)
        {
            const std::string kText = "n" + std::to_string(i);
            ASSERT_TRUE(kBlock.Make(kText.c_str(), kText.size(), kNames[i]));
        }
    }
    std::vector<std::thread> kThreads;
    for (int iThread = 0; iThread < 4; ++iThread)
    {
        kThreads.emplace_back(
            [&kNames, iThread]
            {
                // Each thread takes every fourth name, so no two threads touch the same element
                // while the block's references are released concurrently.
                for (int i = iThread; i < NAMES; i += 4)
                {
                    TString<char> kCopy = kNames[i];
                    kNames[i] = nullptr;
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
}

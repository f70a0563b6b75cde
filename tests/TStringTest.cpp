#include "TString.h"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>
#include <vector>

using korvo::TString;

TEST(TString, NullMeansNoText)
{
    TString<char> kEmpty;
    EXPECT_TRUE(kEmpty.IsNull());
    EXPECT_EQ(kEmpty.GetString(), nullptr);
    EXPECT_EQ(kEmpty.GetLength(), 0u);
    EXPECT_EQ(kEmpty.GetRefCount(), 0u);
    TString<char> kFromNull(nullptr);
    EXPECT_TRUE(kFromNull.IsNull());
    EXPECT_FALSE(kEmpty.Equals(nullptr));
    EXPECT_FALSE(kEmpty.Equals(""));

    TString<char> kBlank("");
    EXPECT_FALSE(kBlank.IsNull());
    EXPECT_TRUE(kBlank.Equals(""));
}

TEST(TString, CopiesShareOneRecordAndAssigningTextMakesANewOne)
{
    char acText[] = "script.lua";
    TString<char> kFirst(acText);
    EXPECT_NE(kFirst.GetString(), acText);
    acText[0] = 'S';
    EXPECT_STREQ(kFirst, "script.lua");

    TString<char> kSecond = kFirst;
    EXPECT_EQ(kSecond.GetString(), kFirst.GetString());
    EXPECT_EQ(kFirst.GetRefCount(), 2u);

    kSecond = "other";
    EXPECT_NE(kSecond.GetString(), kFirst.GetString());
    EXPECT_EQ(kFirst.GetRefCount(), 1u);
    EXPECT_EQ(kSecond.GetRefCount(), 1u);

    kSecond = kSecond.GetString(); // a copy of its own text
    EXPECT_STREQ(kSecond.c_str(), "other");
    kSecond = kFirst;
    kSecond = kSecond;
    EXPECT_EQ(kFirst.GetRefCount(), 2u);
    kSecond = nullptr;
    EXPECT_TRUE(kSecond.IsNull());
    EXPECT_EQ(kFirst.GetRefCount(), 1u);

    TString<char> kMoved(std::move(kFirst));
    EXPECT_TRUE(kFirst.IsNull());
    EXPECT_EQ(kMoved.GetRefCount(), 1u);
    EXPECT_EQ(kMoved.GetLength(), 10u);
}

TEST(TString, EqualsComparesBytesExactly)
{
    TString<char> kName("Data\\Wall.dds");
    EXPECT_TRUE(kName.Equals("Data\\Wall.dds"));
    EXPECT_FALSE(kName.Equals("data\\wall.dds"));
    EXPECT_FALSE(kName.Equals("Data\\Wall.dd"));
    EXPECT_FALSE(kName.Equals("Data\\Wall.ddsx"));
    EXPECT_FALSE(kName.Equals(nullptr));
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

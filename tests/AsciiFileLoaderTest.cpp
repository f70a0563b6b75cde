/*
 * Tests the tab-separated text loader by driving it with a delegate that records each callback as
 * a word, then comparing that list with an expected sequence built by Calls. Tokenize runs one
 * in-memory load and also checks that the delegate's context is non-null during every token
 * callback and null again once the load returns. The other tests cover the token length bound, how
 * a refusal from any callback stops the load, how the loader holds a reference to the delegate of
 * its latest load, loading from disk, and the delegate's bool, float and integer converters. A
 * sweep table at the end registers a file load for the allocation sweep, using a delegate that
 * does not allocate.
 */
#include "support/AllocationSweep.h"
#include "support/ScratchFolder.h"

#include <AsciiFileLoader.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace korvo;

namespace
{
// Records every call as a word ("begin", "token:<text>", "line:<count>", "end", "done") and answers false
// to the call named in m_kRefuse.
class RecordingDelegate : public AsciiFileLoaderDelegate
{
public:
    // Each callback returns Record's answer, so the loader sees false only for the call named in
    // m_kRefuse. LoadingDone returns nothing, so it is recorded but cannot be refused.
    bool BeginLoading() override { return Record("begin"); }
    void LoadingDone() override { Record("done"); }
    bool ProcessToken(const char* pcToken) override
    {
        // Once any token arrives while GetContext is null, this stays false. Tokenize expects it
        // still true after the load, so the loader must expose a context during every token
        // callback.
        m_bContextSet = m_bContextSet && GetContext() != nullptr;
        return Record("token:" + std::string(pcToken));
    }
    // The count is recorded as a number, so "line:0" marks a line that gave no tokens, such as an
    // empty or comment-only line.
    bool ProcessLineEnd(unsigned int uiTokenCount) override
    {
        return Record("line:" + std::to_string(uiTokenCount));
    }
    bool EndLoading() override { return Record("end"); }

    using AsciiFileLoaderDelegate::ExtractBool;
    using AsciiFileLoaderDelegate::ExtractFloat;
    using AsciiFileLoaderDelegate::ExtractInt16;
    using AsciiFileLoaderDelegate::ExtractInt32;
    using AsciiFileLoaderDelegate::ExtractInt8;
    using AsciiFileLoaderDelegate::ExtractUInt16;
    using AsciiFileLoaderDelegate::ExtractUInt32;
    using AsciiFileLoaderDelegate::ExtractUInt8;
    using AsciiFileLoaderDelegate::GetContext;

    // Every callback in the order it arrived, including the refused one, because Record stores the
    // word before comparing it.
    std::vector<std::string> m_kCalls;
    // Compared with the whole recorded word, such as "token:b" or "line:2", not with the bare
    // token text.
    std::string m_kRefuse;
    bool m_bContextSet = true;

private:
    // Appends the call, then answers false only when it equals m_kRefuse, so a test can stop the
    // load at exactly one chosen callback.
    bool Record(const std::string& kCall)
    {
        m_kCalls.push_back(kCall);
        return kCall != m_kRefuse;
    }
};

// Builds the expected record of a load that got as far as EndLoading: "begin", the given middle
// calls, "end", then "done" unless bDone is false. For example, Calls({"line:0"}) gives begin,
// line:0, end, done, which is what an empty text produces.
std::vector<std::string> Calls(std::initializer_list<std::string> kMiddle, bool bDone = true)
{
    std::vector<std::string> kCalls{"begin"};
    kCalls.insert(kCalls.end(), kMiddle);
    kCalls.push_back("end");
    if (bDone)
        kCalls.push_back("done");
    return kCalls;
}

// Loads kText through a fresh delegate, expects success, and returns the calls it recorded, so
// each test compares only the call sequence.
std::vector<std::string> Tokenize(const std::string& kText)
{
    NiPointer<RecordingDelegate> spDelegate = new RecordingDelegate;
    AsciiFileLoader kLoader;
    EXPECT_TRUE(kLoader.Load(kText.c_str(), spDelegate));
    EXPECT_TRUE(spDelegate->m_bContextSet);
    EXPECT_EQ(spDelegate->GetContext(), nullptr);
    return spDelegate->m_kCalls;
}

TEST(AsciiFileLoader, TokensAreSeparatedByTabsAndLineEnds)
{
    const struct
    {
        const char* pcText;
        std::vector<std::string> kCalls;
    } akCases[] = {
        {"a\tb\n#note\nc", Calls({"token:a", "token:b", "line:2", "line:0", "token:c", "line:1"})},
        {"a\tb\n#note\nc\n",
         Calls({"token:a", "token:b", "line:2", "line:0", "token:c", "line:1", "line:0"})},
        {"", Calls({"line:0"})},
        {"key value", Calls({"token:key value", "line:1"})},
        {"key\tvalue", Calls({"token:key", "token:value", "line:2"})},
        {"  spaced  \t", Calls({"token:  spaced  ", "line:1"})},
        {"\t\t\t\nx", Calls({"line:0", "token:x", "line:1"})},
        {"a#b\tc\nd", Calls({"token:a", "line:1", "token:d", "line:1"})},
        {"#\ta\tb", Calls({"line:0"})},
        {"a\r\nb\tc\r\n", Calls({"token:a", "line:1", "token:b", "token:c", "line:2", "line:0"})},
        {"a\rb\tc\r",
         Calls({"token:a", "token:b", "token:c", "line:3"})}, // a lone carriage return ends a token only
        {"a\r\rb", Calls({"token:a", "token:b", "line:2"})},
        {"a\r\r\nb", Calls({"token:a", "line:1", "token:b", "line:1"})},
        {"a#x\rb\nc", Calls({"token:a", "line:1", "token:c", "line:1"})}, // nor the comment
        {"\n\n", Calls({"line:0", "line:0", "line:0"})},
    };
    // The case text is streamed into the failure message so a mismatch shows which input caused
    // it.
    for (const auto& kCase : akCases)
        EXPECT_EQ(Tokenize(kCase.pcText), kCase.kCalls) << kCase.pcText;
}

// A token of exactly MAX_TOKEN_LENGTH characters passes whole. A longer one keeps its first
// MAX_TOKEN_LENGTH characters, and the rest up to the next tab is dropped rather than becoming
// another token, as the "yz" case shows.
TEST(AsciiFileLoader, LongTokensAreCutToTheirBound)
{
    const std::string kBound(AsciiFileLoader::MAX_TOKEN_LENGTH, 'x');
    EXPECT_EQ(Tokenize(kBound + "\tnext"), Calls({"token:" + kBound, "token:next", "line:2"}));
    EXPECT_EQ(Tokenize(kBound + "yz\tnext"), Calls({"token:" + kBound, "token:next", "line:2"}));
    // A line of 1 << 20 characters still yields a single cut token, so the whole excess is
    // skipped, however long it is.
    const std::string kMegabyteLine(1 << 20, 'x');
    EXPECT_EQ(Tokenize(kMegabyteLine + "\n"), Calls({"token:" + kBound, "line:1", "line:0"}));
}

// Each case refuses one callback while loading "a\tb\nc". Load then returns false, the record
// stops at the refused call, and the context is null again. Refusing "end" still records every
// token and line but leaves out "done", so LoadingDone follows only a load whose EndLoading
// agreed.
TEST(AsciiFileLoader, AnyRefusalEndsTheLoad)
{
    const struct
    {
        const char* pcRefuse;
        std::vector<std::string> kCalls;
    } akCases[] = {
        {"begin", {"begin"}},
        {"token:b", {"begin", "token:a", "token:b"}},
        {"line:2", {"begin", "token:a", "token:b", "line:2"}},
        {"end", Calls({"token:a", "token:b", "line:2", "token:c", "line:1"}, false)},
    };
    for (const auto& kCase : akCases)
    {
        NiPointer<RecordingDelegate> spDelegate = new RecordingDelegate;
        spDelegate->m_kRefuse = kCase.pcRefuse;
        AsciiFileLoader kLoader;
        // The refused call's name is streamed into both messages so a failure shows which case
        // broke.
        EXPECT_FALSE(kLoader.Load("a\tb\nc", spDelegate)) << kCase.pcRefuse;
        EXPECT_EQ(spDelegate->m_kCalls, kCase.kCalls) << kCase.pcRefuse;
        EXPECT_EQ(spDelegate->GetContext(), nullptr);
    }
}

TEST(AsciiFileLoader, KeepsTheDelegateOfTheLatestLoad)
{
    NiPointer<RecordingDelegate> spDelegate = new RecordingDelegate;
    AsciiFileLoader kLoader;
    // Neither a null text nor a null delegate starts a load, and neither leaves a reference
    // behind: the count is still the single reference held by spDelegate.
    EXPECT_FALSE(kLoader.Load(nullptr, spDelegate));
    EXPECT_FALSE(kLoader.Load("a", nullptr));
    EXPECT_EQ(spDelegate->GetRefCount(), 1u);
    // A successful load keeps the delegate, adding one reference that GetDelegate exposes.
    EXPECT_TRUE(kLoader.Load("a", spDelegate));
    EXPECT_EQ(kLoader.GetDelegate(), spDelegate.Get());
    EXPECT_EQ(spDelegate->GetRefCount(), 2u);
    // Reset drops the loader's reference, bringing the count back to 1.
    kLoader.Reset();
    EXPECT_EQ(spDelegate->GetRefCount(), 1u);
    {
        // A second loader takes its own reference and gives it up when its scope closes, without
        // needing a Reset call.
        AsciiFileLoader kOther;
        EXPECT_TRUE(kOther.Load("a", spDelegate));
        EXPECT_EQ(spDelegate->GetRefCount(), 2u);
    }
    EXPECT_EQ(spDelegate->GetRefCount(), 1u);
}

// An empty file and a missing file both fail before any callback reaches the delegate. The loader
// still reports the delegate afterwards, unlike an in-memory load with a null text.
TEST(AsciiFileLoader, LoadsFilesFromTheDisk)
{
    ScratchFolder kFolder;
    AsciiFileLoader kLoader;
    NiPointer<RecordingDelegate> spDelegate = new RecordingDelegate;
    const std::string kEmpty = kFolder.Write("empty.txt", "");
    EXPECT_FALSE(kLoader.LoadFromFile(kEmpty.c_str(), spDelegate));
    EXPECT_FALSE(kLoader.LoadFromFile((kFolder / "missing.txt").c_str(), spDelegate));
    EXPECT_TRUE(spDelegate->m_kCalls.empty());
    EXPECT_EQ(kLoader.GetDelegate(), spDelegate.Get());
    EXPECT_FALSE(kLoader.LoadFromFile(nullptr, spDelegate));

    // The "\r\n" line ends split the rows. The '#' drops " per second" but keeps the space before
    // it, giving the token "2,5 ". The last row has no line end.
    const std::string kTable = kFolder.Write("table.txt", "name\tvalue\r\nspeed\t2,5 # per second\r\nlast");
    EXPECT_TRUE(kLoader.LoadFromFile(kTable.c_str(), spDelegate));
    EXPECT_EQ(spDelegate->m_kCalls, Calls({"token:name", "token:value", "line:2", "token:speed", "token:2,5 ",
                                           "line:2", "token:last", "line:1"}));

    // The text ends at a zero byte.
    spDelegate->m_kCalls.clear();
    // The string is built with an explicit length of 8 so the zero byte and the bytes after it
    // really reach the file.
    const std::string kZero = kFolder.Write("zero.txt", std::string("a\tb\0c\td\n", 8));
    EXPECT_TRUE(kLoader.LoadFromFile(kZero.c_str(), spDelegate));
    EXPECT_EQ(spDelegate->m_kCalls, Calls({"token:a", "token:b", "line:2"}));
}

// The cases show that a text starting with 1, y, Y or t reads as true and one starting with 0, n,
// N or F reads as false, whatever follows, as in "10", "nobody" and "yesterday". An empty text, a
// leading space or another first letter is refused.
TEST(AsciiFileLoader, BooleanAndFloatConverters)
{
    NiPointer<RecordingDelegate> spDelegate = new RecordingDelegate;
    const struct
    {
        const char* pcText;
        bool bTaken;
        bool bValue;
    } akBools[] = {
        {"1", true, true},         {"0", true, false},      {"Yes", true, true}, {"NO", true, false},
        {"true", true, true},      {"False", true, false},  {"10", true, true},  {"nobody", true, false},
        {"yesterday", true, true}, {"maybe", false, false}, {"", false, false},  {" yes", false, false},
    };
    for (const auto& kCase : akBools)
    {
        // Each case runs from both start values, so a refusal is seen to leave bValue untouched
        // and an acceptance to overwrite it.
        for (const bool bStart : {false, true})
        {
            bool bValue = bStart;
            EXPECT_EQ(spDelegate->ExtractBool(bValue, kCase.pcText), kCase.bTaken) << kCase.pcText;
            EXPECT_EQ(bValue, kCase.bTaken ? kCase.bValue : bStart) << kCase.pcText;
        }
    }

    // The range is 0 to 10 inclusive. A comma works as the decimal point ("3,5" gives 3.5), and
    // trailing text is ignored ("+.5e1x" gives 5). "abc", "nan", "inf" and the hexadecimal form
    // all read as 0, which lies in range and is therefore taken. "10.000001" and "-.5e1" (that is,
    // -5) fall outside and are refused.
    const struct
    {
        const char* pcText;
        bool bTaken;
        float fValue;
    } akFloats[] = {
        {"3,5", true, 3.5f},        {"3.5", true, 3.5f},    {"0", true, 0.0f},      {"10", true, 10.0f},
        {"11", false, 0.0f},        {"-1", false, 0.0f},    {"abc", true, 0.0f},    {"2.5e0x", true, 2.5f},
        {"nan", true, 0.0f},        {"inf", true, 0.0f},    {"0x1p3", true, 0.0f},  {"1.0x", true, 1.0f},
        {"10.000001", false, 0.0f}, {"-.5e1", false, 0.0f}, {"+.5e1x", true, 5.0f},
    };
    for (const auto& kCase : akFloats)
    {
        // -7 lies outside every tested range, so seeing it afterwards proves that a refused text
        // left the value alone.
        float fValue = -7.0f;
        EXPECT_EQ(spDelegate->ExtractFloat(fValue, kCase.pcText, 0.0f, 10.0f), kCase.bTaken) << kCase.pcText;
        EXPECT_EQ(fValue, kCase.bTaken ? kCase.fValue : -7.0f) << kCase.pcText;
    }

    // Texts beyond 259 characters are refused; 259 are taken.
    const std::string kLongest = std::string(258, ' ') + "1";
    bool bValue = false;
    float fValue = 0.0f;
    // 258 spaces and a '1' make 259 characters. The leading spaces are skipped, giving 1.0.
    EXPECT_TRUE(spDelegate->ExtractFloat(fValue, kLongest.c_str(), 0.0f, 10.0f));
    EXPECT_EQ(fValue, 1.0f);
    // One more space makes 260 characters, which is refused even though the number is the same.
    EXPECT_FALSE(spDelegate->ExtractFloat(fValue, (" " + kLongest).c_str(), 0.0f, 10.0f));
    // "1" plus 259 characters is 260 long and is refused despite its leading 1, so the same length
    // limit applies to the bool converter.
    EXPECT_FALSE(spDelegate->ExtractBool(bValue, ("1" + kLongest).c_str()));
    // A null text is refused, and bValue keeps the false it held.
    EXPECT_FALSE(spDelegate->ExtractBool(bValue, nullptr));
    EXPECT_FALSE(bValue);
}

// The integer converters accept a "0x" prefix as hexadecimal and a leading 0 as octal. They skip
// leading spaces, ignore trailing text, and read text without digits as 0. A value outside [min,
// max] is refused and leaves the target as it was: "abc" is taken in -5..5 but refused in 1..5.
TEST(AsciiFileLoader, IntegerConvertersCheckTheirRanges)
{
    NiPointer<RecordingDelegate> spDelegate = new RecordingDelegate;
    std::int32_t iValue = -7;
    EXPECT_TRUE(spDelegate->ExtractInt32(iValue, "0x10", 0, 100));
    EXPECT_EQ(iValue, 16);
    EXPECT_TRUE(spDelegate->ExtractInt32(iValue, "010", 0, 100));
    EXPECT_EQ(iValue, 8);
    EXPECT_TRUE(spDelegate->ExtractInt32(iValue, "abc", -5, 5));
    EXPECT_EQ(iValue, 0);
    EXPECT_TRUE(spDelegate->ExtractInt32(iValue, " -12px", -100, 100));
    EXPECT_EQ(iValue, -12);
    EXPECT_FALSE(spDelegate->ExtractInt32(iValue, "abc", 1, 5));
    EXPECT_FALSE(spDelegate->ExtractInt32(iValue, "101", 0, 100));
    EXPECT_EQ(iValue, -12);
    // Beyond 32 bits the nearest 32-bit number, on every platform.
    EXPECT_TRUE(spDelegate->ExtractInt32(iValue, "99999999999", INT32_MIN, INT32_MAX));
    EXPECT_EQ(iValue, INT32_MAX);
    // Even into a long with long-wide bounds, the result is clamped to the 32-bit minimum, so it
    // does not depend on how wide long is.
    long lValue = 0;
    EXPECT_TRUE(spDelegate->ExtractInt32(lValue, "-99999999999", LONG_MIN, LONG_MAX));
    EXPECT_EQ(lValue, INT32_MIN);

    // 32768 and 65535 are refused rather than wrapped into a negative 16-bit value, and sValue
    // keeps -32768.
    short sValue = 1;
    EXPECT_TRUE(spDelegate->ExtractInt16(sValue, "-32768", -32768, 32767));
    EXPECT_EQ(sValue, -32768);
    EXPECT_FALSE(spDelegate->ExtractInt16(sValue, "32768", -32768, 32767));
    EXPECT_FALSE(spDelegate->ExtractInt16(sValue, "65535", -32768, 32767));
    EXPECT_EQ(sValue, -32768);
    signed char cValue = 1;
    // A sign before the hexadecimal prefix is accepted, so "-0x80" gives -128.
    EXPECT_TRUE(spDelegate->ExtractInt8(cValue, "-0x80", -128, 127));
    EXPECT_EQ(cValue, -128);
    EXPECT_FALSE(spDelegate->ExtractInt8(cValue, "128", -128, 127));

    std::uint32_t uiValue = 1;
    EXPECT_TRUE(spDelegate->ExtractUInt32(uiValue, "0xFFFFFFFF", 0, UINT32_MAX));
    EXPECT_EQ(uiValue, UINT32_MAX);
    EXPECT_TRUE(spDelegate->ExtractUInt32(uiValue, "-1", 0, UINT32_MAX)); // a '-' negates, as strtoul does
    EXPECT_EQ(uiValue, UINT32_MAX);
    // 4294967295 negated modulo 2^32 is 1.
    EXPECT_TRUE(spDelegate->ExtractUInt32(uiValue, "-4294967295", 0, UINT32_MAX));
    EXPECT_EQ(uiValue, 1u);
    // A value beyond 32 bits saturates at UINT32_MAX rather than wrapping.
    EXPECT_TRUE(spDelegate->ExtractUInt32(uiValue, "99999999999", 0, UINT32_MAX));
    EXPECT_EQ(uiValue, UINT32_MAX);
    // "-1" negates to UINT32_MAX, which lies above the bound of 100, so it is refused.
    EXPECT_FALSE(spDelegate->ExtractUInt32(uiValue, "-1", 0, 100));
    unsigned long ulValue = 0;
    // Into an unsigned long, "-2" wraps within 32 bits, to 4294967294, whatever the width of long.
    EXPECT_TRUE(spDelegate->ExtractUInt32(ulValue, "-2", 0, ULONG_MAX));
    EXPECT_EQ(ulValue, 4294967294ul);
    unsigned short usValue = 1;
    EXPECT_TRUE(spDelegate->ExtractUInt16(usValue, "65535", 0, 65535));
    EXPECT_EQ(usValue, 65535);
    EXPECT_FALSE(spDelegate->ExtractUInt16(usValue, "65536", 0, 65535));
    // Here "-1" is refused, whereas ExtractUInt32 over its full range takes it.
    EXPECT_FALSE(spDelegate->ExtractUInt16(usValue, "-1", 0, 65535));
    unsigned char ucValue = 1;
    EXPECT_TRUE(spDelegate->ExtractUInt8(ucValue, "255", 0, 255));
    EXPECT_EQ(ucValue, 255);
    EXPECT_FALSE(spDelegate->ExtractUInt8(ucValue, "-1", 0, 255));
    EXPECT_FALSE(spDelegate->ExtractUInt8(ucValue, "256", 0, 255));
    EXPECT_EQ(ucValue, 255);
}
// Counts what it is handed without allocating, so only the loader's own allocations are swept.
class CountingDelegate : public AsciiFileLoaderDelegate
{
public:
    bool BeginLoading() override { return true; }
    void LoadingDone() override {}
    // The count is compared with zero only to give a result: the load continues unless the counter
    // wraps around to zero.
    bool ProcessToken(const char*) override { return ++m_uiTokens != 0; }
    bool ProcessLineEnd(unsigned int) override { return true; }
    bool EndLoading() override { return true; }

    unsigned int m_uiTokens = 0;
};

// Registers one named operation with the allocation sweep. The setup writes "Data/Table.txt" and
// passes its path through kContext.Keep. The operation captures the delegate pointer and the
// returned path, and it builds a fresh loader each time it runs, so every allocation the loader
// makes falls inside the operation.
const korvo::test::SweepTable s_kAsciiFileLoaderSweep{
    korvo::test::SweepWith("AsciiFileLoader::LoadFromFile",
                           [](korvo::test::SweepContext& kContext)
                           {
                               NiPointer<CountingDelegate> spDelegate = new CountingDelegate;
                               const char* pcFile =
                                   kContext.Keep(kContext.GetFolder().Write("Data/Table.txt", "a\tb\r\nc\n"));
                               return korvo::test::SweepOperation{[spDelegate, pcFile]
                                                                  {
                                                                      AsciiFileLoader kLoader;
                                                                      return kLoader.LoadFromFile(pcFile,
                                                                                                  spDelegate);
                                                                  }};
                           }),
};
} // namespace

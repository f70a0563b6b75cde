/*
 * Exercises the Settings profile reader and writer against real files in a scratch folder:
 * whole-string reads, typed round trips, number and boolean parsing, points and colours, comma
 * lists, per-item string arrays and refused writes. The fixture writes each input under one
 * section "S" and reads raw text back through the string overload, so writes are checked both as
 * stored text and as typed values. The capturing logger lets list tests compare the exact
 * syntax-error entries. A sweep table at the end registers one read and one write operation, each
 * preparing its paths through the sweep context before the operation runs.
 */
#include "support/AllocationSweep.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"

#include <Settings.h>

#include <NiColor.h>
#include <NiColorA.h>
#include <NiPoint2.h>
#include <NiPoint3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Derives from the capturing-logger test so GetEntries and GetLogger show what Settings logged
// during a test.
class SettingsTest : public CapturingLoggerTest
{
protected:
    // A file whose section "S" holds the given lines.
    std::string WriteIni(const std::string& kLines)
    {
        // Callers pass only key=value lines. The returned path is the one the scratch folder
        // wrote.
        return m_kFolder.Write("settings.ini", "[S]\n" + kLines);
    }

    // The value as the file holds it, or "<absent>".
    std::string RawValue(const std::string& kFile, const char* pcKey)
    {
        // 1024 bytes comfortably holds the longest value compared here, the 245-character list.
        char acBuffer[1024];
        // Only the returned flag chooses between the buffer and "<absent>". So an empty value or
        // the default marker, which ReadValue reports as not found, also shows as "<absent>".
        return Settings::ReadValue(kFile.c_str(), "S", pcKey, sizeof(acBuffer), acBuffer) ? acBuffer
                                                                                          : "<absent>";
    }

    // Holds every file a test writes; Write and the / operator give paths inside it.
    ScratchFolder m_kFolder;
};

// Pins the literal texts other tests rely on: the default marker that reads as absent and the
// boolean words WriteValue(bool) stores.
TEST_F(SettingsTest, ClassConstants)
{
    EXPECT_STREQ(Settings::ms_DefaultString, "__default");
    EXPECT_STREQ(Settings::ms_BooleanString_true, "true");
    EXPECT_STREQ(Settings::ms_BooleanString_false, "false");
}

TEST_F(SettingsTest, StringReadsTakeOnlyWholePresentValues)
{
    // "123456789" is nine characters, so it needs ten bytes with its terminator; the size cases
    // below straddle that.
    const std::string kFile = WriteIni("text=Hello World\nempty=\nmarker=__default\nnine=123456789\n");
    // uiSize is the size passed to ReadValue, not the real buffer size, which is always 64. pcText
    // is the expected buffer content afterwards.
    const struct
    {
        const char* pcKey;
        unsigned int uiSize;
        bool bFound;
        const char* pcText;
    } akCases[] = {
        {"text", 64, true, "Hello World"},
        {"TEXT", 64, true, "Hello World"},
        {"absent", 64, false, ""},
        {"empty", 64, false, ""},
        {"marker", 64, false, ""},       // the default marker reads as absent
        {"nine", 11, true, "123456789"}, // fits with room to spare
        {"nine", 10, false, ""},         // fills the buffer: may be cut, so absent
        {"nine", 5, false, ""},
        {"text", 1, false, ""},
    };
    for (const auto& kCase : akCases)
    {
        char acBuffer[64];
        // The 'x' fill means an expected empty string shows that a failed read writes its own
        // terminator rather than leaving the buffer as it was.
        std::memset(acBuffer, 'x', sizeof(acBuffer));
        EXPECT_EQ(Settings::ReadValue(kFile.c_str(), "S", kCase.pcKey, kCase.uiSize, acBuffer), kCase.bFound)
            << kCase.pcKey << " in " << kCase.uiSize;
        EXPECT_STREQ(acBuffer, kCase.pcText) << kCase.pcKey << " in " << kCase.uiSize;
    }

    // With a size of zero nothing may be written, so the "abc" contents must survive.
    char acUntouched[4] = "abc";
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "text", 0, acUntouched));
    EXPECT_STREQ(acUntouched, "abc");
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "text", 64, nullptr));
    // A missing file with a real size still empties the buffer, unlike the zero-size case above.
    EXPECT_FALSE(Settings::ReadValue((m_kFolder / "none.ini").c_str(), "S", "text", 4, acUntouched));
    EXPECT_STREQ(acUntouched, "");
}

TEST_F(SettingsTest, EveryValueTypeRoundTrips)
{
    // The file does not exist yet; the first WriteValue must create it.
    const std::string kFile = m_kFolder / "round.ini";
    const char* pcFile = kFile.c_str();
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "string", "some text"));
    // The cast picks the string overload; a null string stores nothing readable, so its key reads
    // back as "<absent>".
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "null", static_cast<const char*>(nullptr)));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "float", 0.25f));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "int", -42));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "point", tagPOINT{640, -480}));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "yes", true));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "no", false));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "p2", NiPoint2(1.5f, -2.0f)));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "p3", NiPoint3(1.0f, 2.5f, 1e-07f)));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "color", NiColor(0.5f, 0.25f, 1.0f)));
    ASSERT_TRUE(Settings::WriteValue(pcFile, "S", "colora", NiColorA(0.0f, 0.5f, 1.0f, 0.75f)));

    // The text forms as written.
    const std::pair<const char*, const char*> akTexts[] = {
        {"string", "some text"},
        {"null", "<absent>"},
        {"float", "0.25"},
        {"int", "-42"},
        {"point", "640, -480"},
        {"yes", "true"},
        {"no", "false"},
        {"p2", "1.5, -2"},
        {"p3", "1, 2.5, 1e-07"},
        {"color", "0.5, 0.25, 1"},
        {"colora", "0, 0.5, 1, 0.75"},
    };
    // The texts show the general number format: "-2" for -2.0 with no trailing zeros, and 1e-07 in
    // exponent form.
    for (const auto& [pcKey, pcText] : akTexts)
        EXPECT_EQ(RawValue(kFile, pcKey), pcText) << pcKey;

    float fValue = 0.0f;
    int iValue = 0;
    tagPOINT kPoint{};
    bool bYes = false;
    // bNo starts true so that reading "false" is seen as a change.
    bool bNo = true;
    NiPoint2 kP2;
    NiPoint3 kP3;
    NiColor kColor;
    NiColorA kColorA;
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "float", fValue));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "int", iValue));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "point", kPoint));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "yes", bYes));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "no", bNo));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "p2", kP2));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "p3", kP3));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "color", kColor));
    EXPECT_TRUE(Settings::ReadValue(pcFile, "S", "colora", kColorA));
    EXPECT_EQ(fValue, 0.25f);
    EXPECT_EQ(iValue, -42);
    EXPECT_EQ(kPoint.x, 640);
    EXPECT_EQ(kPoint.y, -480);
    EXPECT_TRUE(bYes);
    EXPECT_FALSE(bNo);
    EXPECT_EQ(kP2, NiPoint2(1.5f, -2.0f));
    EXPECT_EQ(kP3, NiPoint3(1.0f, 2.5f, 1e-07f));
    EXPECT_EQ(kColor, NiColor(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(kColorA, NiColorA(0.0f, 0.5f, 1.0f, 0.75f));
    // None of these reads or writes may log anything.
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(SettingsTest, NumbersTakeWhatTheConversionYields)
{
    const std::string kFile = WriteIni("word=abc\nlead=12abc\nhex=0x10\nbig=99999999999\nsmall=-99999999999\n"
                                       "spaced=  7  \nfloat=2.5e3\nnan=nan\nhexfloat=0x1p3\n");
    // Every present key reads as true whatever the conversion makes of it: "word" gives 0, "lead"
    // stops at the first non-digit for 12, "hex" stops at the 'x' for 0, "big" and "small" clamp
    // to the int limits and surrounding spaces are ignored.
    const std::pair<const char*, int> akInts[] = {
        {"word", 0}, {"lead", 12}, {"hex", 0}, {"big", 2147483647}, {"small", -2147483647 - 1}, {"spaced", 7},
    };
    for (const auto& [pcKey, iExpected] : akInts)
    {
        // Starting at -1 tells a converted 0 apart from an untouched value.
        int iValue = -1;
        EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", pcKey, iValue)) << pcKey;
        EXPECT_EQ(iValue, iExpected) << pcKey;
    }
    float fValue = -1.0f;
    EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", "word", fValue));
    EXPECT_EQ(fValue, 0.0f);
    EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", "float", fValue));
    EXPECT_EQ(fValue, 2500.0f);
    // Only decimal numbers, so that every runtime reads the same value.
    for (const char* pcKey : {"nan", "hexfloat"})
    {
        // Both keys still report found, yet the value is 0, not NaN or 8.
        EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", pcKey, fValue));
        EXPECT_EQ(fValue, 0.0f) << pcKey;
    }

    // Absent keys return false and leave the outputs at 5.
    int iUntouched = 5;
    float fUntouched = 5.0f;
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "absent", iUntouched));
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "absent", fUntouched));
    EXPECT_EQ(iUntouched, 5);
    EXPECT_EQ(fUntouched, 5.0f);
}

TEST_F(SettingsTest, PointsAndColoursNeedEveryField)
{
    const std::string kFile = WriteIni("one=10\npair=3,4\nhex=0x10, 010\ntwo=1.5, 2\nthree=1, 2, x\n"
                                       "four=1, 2, 3, 4\n");
    // Starts at 7, 8 so a refused read is seen to leave both fields alone.
    tagPOINT kPoint{7, 8};
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "one", kPoint));
    EXPECT_EQ(kPoint.x, 7);
    EXPECT_EQ(kPoint.y, 8);
    EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", "pair", kPoint));
    EXPECT_EQ(kPoint.x, 3);
    EXPECT_EQ(kPoint.y, 4);
    EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", "hex", kPoint)); // "%i" takes any base
    // The second field "010" is octal, so y becomes 8.
    EXPECT_EQ(kPoint.x, 16);
    EXPECT_EQ(kPoint.y, 8);

    NiPoint2 kP2(9.0f, 9.0f);
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "one", kP2));
    EXPECT_EQ(kP2, NiPoint2(9.0f, 9.0f));
    NiPoint3 kP3(9.0f, 9.0f, 9.0f);
    // "two" has two fields for a three-field point and "three" fails on its third field "x"; in
    // both cases the fields that did parse are not stored either.
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "two", kP3));
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "three", kP3));
    EXPECT_EQ(kP3, NiPoint3(9.0f, 9.0f, 9.0f));
    NiColorA kColorA(9.0f, 9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", "three", kColorA));
    EXPECT_EQ(kColorA, NiColorA(9.0f, 9.0f, 9.0f, 9.0f));
    EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", "four", kColorA));
    EXPECT_EQ(kColorA, NiColorA(1.0f, 2.0f, 3.0f, 4.0f));
    // A three-field colour reads the first three of the four stored fields.
    NiColor kColor;
    EXPECT_TRUE(Settings::ReadValue(kFile.c_str(), "S", "four", kColor)); // further fields are not looked at
    EXPECT_EQ(kColor, NiColor(1.0f, 2.0f, 3.0f));
}

TEST_F(SettingsTest, BooleansAcceptTheirWordsInAnyCaseAndOneOrZero)
{
    // Only whole words in any case and single digits pass: "yes", "01", "truely" and the empty
    // value are all rejected.
    const std::string kFile = WriteIni("a=TRUE\nb=True\nc=1\nd=FaLsE\ne=0\nf=yes\ng=01\nh=truely\ni=\n");
    const struct
    {
        const char* pcKey;
        bool bFound;
        bool bValue;
    } akCases[] = {
        {"a", true, true},   {"b", true, true},   {"c", true, true},
        {"d", true, false},  {"e", true, false},  {"f", false, false},
        {"g", false, false}, {"h", false, false}, {"i", false, false},
    };
    for (const auto& kCase : akCases)
    {
        // Both start values are tried so that a failed read is seen to keep either one and a
        // successful read to set the value whatever it held.
        for (const bool bStart : {false, true})
        {
            bool bValue = bStart;
            EXPECT_EQ(Settings::ReadValue(kFile.c_str(), "S", kCase.pcKey, bValue), kCase.bFound)
                << kCase.pcKey;
            EXPECT_EQ(bValue, kCase.bFound ? kCase.bValue : bStart) << kCase.pcKey;
        }
    }
}

TEST_F(SettingsTest, ListScanReadsUpToTheCountAndReportsSyntaxErrors)
{
    const std::string kFile =
        WriteIni("two=1, 2\nfour=1,2 , 3,4\nsemi=1; 2, 3\nneg=-1,-2,-3\nempty_items=1,,3\n"
                 "floats=-1.5, .25\nexponent=1e5, 2\nplus=+1, 2\n");
    // Each case starts from three 99s, so the expectation shows which slots the scan reached. A
    // non-null pcError is the single entry expected in the log.
    const struct
    {
        const char* pcKey;
        std::vector<int> kExpected;
        const char* pcError;
    } akInts[] = {
        {"two", {1, 2, 99}, nullptr},
        {"four", {1, 2, 3}, nullptr},
        {"semi", {1, 99, 99}, "Settings: Syntax error in string: expected ',', found ';'\n"},
        {"neg", {-1, -2, -3}, nullptr},
        {"empty_items", {1, 0, 3}, nullptr},
        {"plus", {1, 99, 99}, "Settings: Syntax error in string: expected ',', found '+'\n"},
    };
    for (const auto& kCase : akInts)
    {
        // Cleared per case so each comparison sees only that read's entries.
        GetLogger().Clear();
        std::vector<int> kValues(3, 99);
        EXPECT_TRUE(Settings::ReadValues(kFile.c_str(), "S", kCase.pcKey, 3, kValues.data())) << kCase.pcKey;
        EXPECT_EQ(kValues, kCase.kExpected) << kCase.pcKey;
        std::vector<LogEntry> kLog;
        if (kCase.pcError)
            kLog.push_back(Error(0, 0, kCase.pcError));
        EXPECT_EQ(GetEntries(), kLog) << kCase.pcKey;
    }

    GetLogger().Clear();
    float afValues[2] = {9.0f, 9.0f};
    EXPECT_TRUE(Settings::ReadValues(kFile.c_str(), "S", "floats", 2, afValues));
    EXPECT_EQ(afValues[0], -1.5f);
    EXPECT_EQ(afValues[1], 0.25f);
    // Reset so the expectation shows the second slot is not reached: "1e5" stores 100000, then the
    // 'e' is logged as the syntax error.
    afValues[1] = 9.0f;
    EXPECT_TRUE(Settings::ReadValues(kFile.c_str(), "S", "exponent", 2, afValues));
    EXPECT_EQ(afValues[0], 100000.0f);
    EXPECT_EQ(afValues[1], 9.0f);
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{
                                Error(0, 0, "Settings: Syntax error in string: expected ',', found 'e'\n")});

    int aiUntouched[2] = {5, 6};
    // A count of zero reads nothing and still succeeds; an absent key fails; neither touches the
    // array.
    EXPECT_TRUE(Settings::ReadValues(kFile.c_str(), "S", "two", 0, aiUntouched));
    EXPECT_FALSE(Settings::ReadValues(kFile.c_str(), "S", "absent", 2, aiUntouched));
    EXPECT_EQ(aiUntouched[0], 5);
    EXPECT_EQ(aiUntouched[1], 6);
}

TEST_F(SettingsTest, ListWriteJoinsItemsAndKeepsOnlyWholeItemsWithinTheLine)
{
    const std::string kFile = m_kFolder / "lists.ini";
    const int aiThree[] = {1, 2, 3};
    const float afHalf[] = {0.5f};
    const float afMixed[] = {-1.5f, 1e20f, 0.1f};
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", "ints", 3, aiThree));
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", "half", 1, afHalf));
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", "mixed", 3, afMixed));
    // A count of zero still writes the key, with an empty value.
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", "none", 0, aiThree));
    EXPECT_EQ(RawValue(kFile, "ints"), "1, 2, 3");
    EXPECT_EQ(RawValue(kFile, "half"), "0.5");
    // Large floats take exponent form "1e+20" and 0.1f prints as "0.1", not its full binary
    // expansion.
    EXPECT_EQ(RawValue(kFile, "mixed"), "-1.5, 1e+20, 0.1");
    EXPECT_EQ(RawValue(kFile, "none"), "<absent>"); // written empty

    // Items of 11 characters: 19 with their separators make 245 characters, a 20th would make 258.
    std::vector<int> kLong(30, -2000000000);
    // Thirty items are asked for but only 19 fit, and the write still reports success.
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", "long", 30, kLong.data()));
    std::string kExpected = "-2000000000";
    for (int i = 1; i < 19; ++i)
        kExpected += ", -2000000000";
    EXPECT_EQ(RawValue(kFile, "long"), kExpected);
    // 11 characters for the first item plus 18 × 13 for ", -2000000000" gives 11 + 234 = 245.
    EXPECT_EQ(kExpected.size(), 245u);

    std::vector<int> kRead(30, 7);
    // Asking for 30 succeeds with only the 19 stored items; the remaining 11 slots keep 7.
    EXPECT_TRUE(Settings::ReadValues(kFile.c_str(), "S", "long", 30, kRead.data()));
    EXPECT_EQ(std::vector<int>(kRead.begin(), kRead.begin() + 19), std::vector<int>(19, -2000000000));
    EXPECT_EQ(std::vector<int>(kRead.begin() + 19, kRead.end()), std::vector<int>(11, 7));
}

TEST_F(SettingsTest, StringArraysUseOneKeyPerItem)
{
    const std::string kFile = m_kFolder / "arrays.ini";
    // The default-constructed middle item is written as an empty value under its own key.
    const TString<char> akWritten[] = {"first", TString<char>(), "third"};
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", "name", 3, akWritten));
    // Items go under name[0], name[1] and so on, one key each.
    EXPECT_EQ(RawValue(kFile, "name[0]"), "first");
    EXPECT_EQ(RawValue(kFile, "name[1]"), "<absent>");
    EXPECT_EQ(RawValue(kFile, "name[2]"), "third");

    // Four slots against three keys: name[3] is absent, so "d" stays.
    TString<char> akRead[] = {"a", "b", "c", "d"};
    EXPECT_TRUE(Settings::ReadValues(kFile.c_str(), "S", "name", 4, akRead));
    EXPECT_EQ(akRead[0], "first");
    EXPECT_EQ(akRead[1], "b"); // the empty value is absent
    EXPECT_EQ(akRead[2], "third");
    EXPECT_EQ(akRead[3], "d");
    // A name with no item keys at all still returns true and leaves every slot as it was.
    EXPECT_TRUE(Settings::ReadValues(kFile.c_str(), "S", "missing", 4, akRead));
    EXPECT_EQ(akRead[0], "first");

    // An item key that would not fit 255 characters is neither written nor read.
    const std::string kLongKey(250, 'k');
    // 250 characters plus "[0]" make 253, within 255, so this item is stored.
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", kLongKey.c_str(), 1, akWritten));
    EXPECT_EQ(RawValue(kFile, (kLongKey + "[0]").c_str()), "first");
    const std::string kTooLong(253, 'k');
    // 253 plus "[0]" make 256, over the limit: nothing is written, yet the call still returns
    // true.
    EXPECT_TRUE(Settings::WriteValues(kFile.c_str(), "S", kTooLong.c_str(), 1, akWritten));
    EXPECT_EQ(RawValue(kFile, (kTooLong + "[0]").c_str()), "<absent>");
}

TEST_F(SettingsTest, RefusedWritesLeaveTheFileAsItWas)
{
    const std::string kOriginal = "[S]\nkeep=1\n";
    const std::string kFile = m_kFolder.Write("refused.ini", kOriginal);
    // A value holding a line break of either kind is refused with false, so it cannot split into
    // further lines.
    EXPECT_FALSE(Settings::WriteValue(kFile.c_str(), "S", "key", "two\nlines"));
    EXPECT_FALSE(Settings::WriteValue(kFile.c_str(), "S", "key", "carriage\rreturn"));
    const TString<char> akBroken[] = {"a\nb"};
    EXPECT_TRUE(
        Settings::WriteValues(kFile.c_str(), "S", "key", 1, akBroken)); // the single results are not checked
    EXPECT_EQ(m_kFolder.Read("refused.ini"), kOriginal);

    // A missing name would make the profile call list or remove whole sections: refused.
    EXPECT_FALSE(Settings::WriteValue(kFile.c_str(), "S", nullptr, "x"));
    EXPECT_FALSE(Settings::WriteValue(kFile.c_str(), nullptr, "key", "x"));
    // A missing file name is refused the same way as a missing section or key.
    EXPECT_FALSE(Settings::WriteValue(nullptr, "S", "key", "x"));
    EXPECT_EQ(m_kFolder.Read("refused.ini"), kOriginal);
    int iValue = 3;
    // Reads with a null key or section fail and leave the value at 3.
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), "S", nullptr, iValue));
    EXPECT_FALSE(Settings::ReadValue(kFile.c_str(), nullptr, nullptr, iValue));
    EXPECT_EQ(iValue, 3);
}
// Each entry pairs a label with a setup that prepares paths through the SweepContext and returns
// the operation to run. The operation's bool is true only when every call succeeded with the
// expected values.
const SweepTable s_kSettingsSweep{
    SweepWith("Settings::ReadValue",
              [](SweepContext& kContext)
              {
                  // The operation captures only the pointer Keep returns, so the path is held by
                  // the context rather than by this setup lambda.
                  const char* pcFile = kContext.Keep(
                      kContext.GetFolder().Write("Data/Game.ini", "[Game]\nName=Korvo\nSpeed=3\nAt=1,2,3\n"));
                  return SweepOperation{[pcFile]
                                        {
                                            // 16 bytes hold "Korvo" with room to spare, so the
                                            // string read is not refused for filling the buffer.
                                            char acName[16];
                                            int iSpeed = 0;
                                            NiPoint3 kAt;
                                            // The && chain stops at the first failing call, so the
                                            // compared values are only inspected after all three
                                            // reads succeeded.
                                            return Settings::ReadValue(pcFile, "Game", "Name", 16, acName) &&
                                                   Settings::ReadValue(pcFile, "Game", "Speed", iSpeed) &&
                                                   Settings::ReadValue(pcFile, "Game", "At", kAt) &&
                                                   std::strcmp(acName, "Korvo") == 0 && iSpeed == 3 &&
                                                   kAt.z == 3.0f;
                                        }};
              }),
    SweepWith("Settings::WriteValue",
              [](SweepContext& kContext)
              {
                  // Name gives a path with no file written yet, so the first WriteValue creates
                  // the file inside the operation.
                  const char* pcFile = kContext.Name("Data/Written.ini");
                  return SweepOperation{[pcFile]
                                        {
                                            return Settings::WriteValue(pcFile, "Game", "Name", "Korvo") &&
                                                   Settings::WriteValue(pcFile, "Game", "Speed", 3) &&
                                                   Settings::WriteValue(pcFile, "Game", "At",
                                                                        NiPoint3(1, 2, 3));
                                        }};
              }),
};
} // namespace

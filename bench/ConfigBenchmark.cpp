// The string table's parse and lookup of a generated 5 MB language file and the tab-separated loader over
// a generated 10 MB table, each next to a plain standard-library loop over the same text; the cost of one
// settings read from a 1,000-key INI file (the file is read on every call).
#include <AsciiFileLoader.h>
#include <Settings.h>
#include <StringTable.h>

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The number of generated texts. It is also the range for lookup numbers, so every drawn number
// names a text that exists.
constexpr unsigned int TEXT_COUNT = 65536;

std::string TemporaryName(const char* pcName)
{
    return (std::filesystem::temp_directory_path() / pcName).string();
}

std::string Words(std::mt19937& kRandom, std::size_t uiLength)
{
    static const char* const apcWords[] = {"the",   "sword",  "of",    "Korvo", "opens",
                                           "a",     "hidden", "door",  "gold",  "quest",
                                           "north", "tower",  "speak", "with",  "guard"};
    std::string kText;
    // Words are added until the length is reached, so the text can run past uiLength by at most
    // one blank and one word.
    while (kText.size() < uiLength)
    {
        if (!kText.empty())
            kText += ' ';
        // The index wraps over the 15 entries of the word list.
        kText += apcWords[kRandom() % (sizeof(apcWords) / sizeof(apcWords[0]))];
    }
    return kText;
}

// 65,536 numbered texts of about 80 bytes each: 5 MB.
const std::string& LanguageFile()
{
    // Built once per process: later calls only return the name. The fixed seed writes the same
    // text on every run.
    static const std::string kName = []
    {
        std::mt19937 kRandom(11);
        std::string kText = "// generated language file\n";
        for (unsigned int ui = 0; ui < TEXT_COUNT; ++ui)
            kText += "#" + std::to_string(ui) + "# " + Words(kRandom, 40 + kRandom() % 60) + " ###\n";
        const std::string kFile = TemporaryName("zivuri-bench-language.txt");
        std::ofstream(kFile, std::ios::binary) << kText;
        return kFile;
    }();
    return kName;
}

std::string ReadWhole(const std::string& kFile)
{
    std::ifstream kIn(kFile, std::ios::binary);
    std::ostringstream kOut;
    kOut << kIn.rdbuf();
    return kOut.str();
}

// The yardstick: the same entries into an unordered_map by a plain loop (no comments, no error checks).
std::unordered_map<int, std::string> ParsePlain(const std::string& kText)
{
    std::unordered_map<int, std::string> kTable;
    std::size_t uiAt = kText.find('#');
    while (uiAt != std::string::npos)
    {
        // The number lies between this '#' and the next one.
        const std::size_t uiNumberEnd = kText.find('#', uiAt + 1);
        if (uiNumberEnd == std::string::npos)
            break;
        // atoi stops at the closing '#', so "#12# ..." gives 12.
        const int iNumber = std::atoi(kText.c_str() + uiAt + 1);
        std::size_t uiBegin = kText.find_first_not_of(" \t\r\n", uiNumberEnd + 1);
        // The body runs up to "###"; the blanks before it are trimmed off.
        const std::size_t uiEnd = kText.find("###", uiBegin);
        if (uiEnd == std::string::npos)
            break;
        std::size_t uiLast = uiEnd;
        while (uiLast > uiBegin && std::isspace(static_cast<unsigned char>(kText[uiLast - 1])))
            --uiLast;
        kTable.emplace(iNumber, kText.substr(uiBegin, uiLast - uiBegin));
        // uiEnd + 3 skips the three '#' of the end mark, so they are not read as the next opening.
        uiAt = kText.find('#', uiEnd + 3);
    }
    return kTable;
}

void StringTable_Parse(benchmark::State& kState)
{
    const std::string& kFile = LanguageFile();
    // Startup runs once; each iteration then loads the whole file again.
    korvo::StringTable::Startup();
    for (auto _ : kState)
    {
        if (!korvo::StringTable::LoadFile(kFile.c_str(), false))
            kState.SkipWithError("load failed");
    }
    // Throughput is the file size times the number of iterations.
    kState.SetBytesProcessed(
        static_cast<std::int64_t>(kState.iterations() * std::filesystem::file_size(kFile)));
    kState.counters["texts"] = korvo::StringTable::GetCount();
}
BENCHMARK(StringTable_Parse)->Unit(benchmark::kMillisecond);

void Yardstick_UnorderedMapParse(benchmark::State& kState)
{
    const std::string& kFile = LanguageFile();
    std::size_t uiTexts = 0;
    for (auto _ : kState)
    {
        // The file is read inside the loop, so each pass pays for reading as well as parsing.
        const std::unordered_map<int, std::string> kTable = ParsePlain(ReadWhole(kFile));
        uiTexts = kTable.size();
        benchmark::DoNotOptimize(uiTexts);
    }
    kState.SetBytesProcessed(
        static_cast<std::int64_t>(kState.iterations() * std::filesystem::file_size(kFile)));
    kState.counters["texts"] = static_cast<double>(uiTexts);
}
BENCHMARK(Yardstick_UnorderedMapParse)->Unit(benchmark::kMillisecond);

std::vector<unsigned short> LookupNumbers()
{
    std::mt19937 kRandom(5);
    std::vector<unsigned short> kNumbers(4096);
    // 4096 numbers below 65536, so each fits an unsigned short.
    for (unsigned short& usNumber : kNumbers)
        usNumber = static_cast<unsigned short>(kRandom() % TEXT_COUNT);
    return kNumbers;
}

void StringTable_Lookup(benchmark::State& kState)
{
    korvo::StringTable::Startup();
    korvo::StringTable::LoadFile(LanguageFile().c_str(), false);
    const std::vector<unsigned short> kNumbers = LookupNumbers();
    std::size_t ui = 0;
    for (auto _ : kState)
    {
        // & 4095 cycles through the 4096 numbers without a modulo: ui 4096 reads index 0 again.
        const korvo::TString<char>& kText = korvo::StringTable::GetString(kNumbers[ui++ & 4095]);
        benchmark::DoNotOptimize(kText.GetString());
    }
}
BENCHMARK(StringTable_Lookup);

void Yardstick_UnorderedMapLookup(benchmark::State& kState)
{
    const std::unordered_map<int, std::string> kTable = ParsePlain(ReadWhole(LanguageFile()));
    const std::vector<unsigned short> kNumbers = LookupNumbers();
    std::size_t ui = 0;
    for (auto _ : kState)
    {
        const auto kFound = kTable.find(kNumbers[ui++ & 4095]);
        // Every drawn number was written to the file, so kFound is never end().
        benchmark::DoNotOptimize(kFound->second.c_str());
    }
}
BENCHMARK(Yardstick_UnorderedMapLookup);

// About 10 MB of rows of eight tab-separated fields, a comment now and then, CR LF line ends.
const std::string& TableText()
{
    static const std::string kText = []
    {
        std::mt19937 kRandom(3);
        std::string kTable;
        // Rows are added until the text reaches 10 MiB.
        while (kTable.size() < 10u * 1024 * 1024)
        {
            for (int i = 0; i < 8; ++i)
            {
                if (i)
                    kTable += '\t';
                // Even fields hold words of 4 to 15 characters; odd fields hold numbers below
                // 100000.
                kTable += i % 2 ? std::to_string(kRandom() % 100000) : Words(kRandom, 4 + kRandom() % 12);
            }
            // About one row in 16 ends with a "# note" field.
            kTable += kRandom() % 16 == 0 ? "\t# note\r\n" : "\r\n";
        }
        return kTable;
    }();
    return kText;
}

// Counts tokens, their bytes and line ends, and returns true from every hook.
class CountingDelegate : public korvo::AsciiFileLoaderDelegate
{
public:
    bool BeginLoading() override { return true; }
    void LoadingDone() override {}
    bool ProcessToken(const char* pcToken) override
    {
        m_uiBytes += std::strlen(pcToken);
        ++m_uiTokens;
        return true;
    }
    bool ProcessLineEnd(unsigned int) override
    {
        ++m_uiLines;
        return true;
    }
    bool EndLoading() override { return true; }

    std::size_t m_uiTokens = 0;
    std::size_t m_uiBytes = 0;
    std::size_t m_uiLines = 0;
};

void AsciiFileLoader_Load(benchmark::State& kState)
{
    const std::string& kText = TableText();
    NiPointer<CountingDelegate> spDelegate = new CountingDelegate;
    korvo::AsciiFileLoader kLoader;
    for (auto _ : kState)
    {
        // Only the token count is reset on each pass; bytes and lines keep adding up across
        // iterations.
        spDelegate->m_uiTokens = 0;
        kLoader.Load(kText.c_str(), spDelegate);
        benchmark::DoNotOptimize(spDelegate->m_uiTokens);
    }
    kState.SetBytesProcessed(static_cast<std::int64_t>(kState.iterations() * kText.size()));
    // The counter shows the tokens of the last pass only.
    kState.counters["tokens"] = static_cast<double>(spDelegate->m_uiTokens);
}
BENCHMARK(AsciiFileLoader_Load)->Unit(benchmark::kMillisecond);

// The yardstick: std::getline per line, the line split at tabs, each field handed on (no comments).
void Yardstick_GetlineSplit(benchmark::State& kState)
{
    const std::string& kText = TableText();
    std::size_t uiTokens = 0;
    for (auto _ : kState)
    {
        std::istringstream kIn(kText);
        std::string kLine;
        std::size_t uiBytes = 0;
        uiTokens = 0;
        // getline splits only at '\n', so the '\r' stays and becomes part of the last field; the
        // note fields are counted as tokens too.
        while (std::getline(kIn, kLine))
        {
            std::size_t uiAt = 0;
            // Empty fields between adjacent tabs are skipped, so "a\t\tb" gives two tokens. The <=
            // ends the loop once uiAt passes the end of the line.
            while (uiAt <= kLine.size())
            {
                std::size_t uiTab = kLine.find('\t', uiAt);
                if (uiTab == std::string::npos)
                    uiTab = kLine.size();
                if (uiTab > uiAt)
                {
                    const std::string kField = kLine.substr(uiAt, uiTab - uiAt);
                    uiBytes += kField.size();
                    ++uiTokens;
                }
                uiAt = uiTab + 1;
            }
        }
        benchmark::DoNotOptimize(uiBytes);
    }
    kState.SetBytesProcessed(static_cast<std::int64_t>(kState.iterations() * kText.size()));
    kState.counters["tokens"] = static_cast<double>(uiTokens);
}
BENCHMARK(Yardstick_GetlineSplit)->Unit(benchmark::kMillisecond);

const std::string& IniFile()
{
    static const std::string kName = []
    {
        std::string kText = "[Game]\r\n";
        for (int i = 0; i < 1000; ++i)
            kText += "Key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
        const std::string kFile = TemporaryName("zivuri-bench-settings.ini");
        std::ofstream(kFile, std::ios::binary) << kText;
        return kFile;
    }();
    return kName;
}

void Settings_ReadValue(benchmark::State& kState)
{
    const std::string& kFile = IniFile();
    // Arguments 0, 500 and 999 time a key at the start, middle and end of the section.
    const std::string kKey = "Key" + std::to_string(kState.range(0));
    int iValue = 0;
    for (auto _ : kState)
    {
        if (!korvo::Settings::ReadValue(kFile.c_str(), "Game", kKey.c_str(), iValue))
            kState.SkipWithError("key not found");
        benchmark::DoNotOptimize(iValue);
    }
}
BENCHMARK(Settings_ReadValue)->Arg(0)->Arg(500)->Arg(999)->Unit(benchmark::kMicrosecond);
} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();

// Language files: any text parses, fails with a message or stops, and every text the table then holds is
// a proper entry: no '#', no carriage return, no blanks at either end. Texts that parsed are found again,
// and the table map holds each number once, the very entries lookups hand out.
#include "StringTable.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>

using korvo::StringTable;

namespace
{
void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

// The language file of this process, on the fastest disk there is.
const std::string& FileName()
{
    static const std::string kName =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("fuzz_stringtable." + std::to_string(std::random_device()()) + ".txt");
    return kName;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uiSize)
{
    static const bool bStarted =
        (StringTable::Startup(), std::atexit([] { std::remove(FileName().c_str()); }), true);
    (void)bStarted;
    std::FILE* pkFile = std::fopen(FileName().c_str(), "wb");
    Check(pkFile != nullptr);
    Check(std::fwrite(pData, 1, uiSize, pkFile) == uiSize);
    std::fclose(pkFile);

    StringTable::LoadFile(FileName().c_str(), false);

    unsigned int uiCount = 0;
    StringTable::ForEachString(
        [&uiCount](unsigned int uiNumber, const korvo::TString<char>& kText)
        {
            ++uiCount;
            Check(!kText.IsNull());
            const char* pcText = kText.GetString();
            const std::size_t uiLength = std::strlen(pcText);
            Check(!std::strchr(pcText, '#') && !std::strchr(pcText, '\r'));
            Check(uiLength == 0 || (!IsBlank(pcText[0]) && !IsBlank(pcText[uiLength - 1])));
            if (uiNumber <= 0xFFFF)
                Check(&StringTable::GetString(static_cast<unsigned short>(uiNumber)) == &kText);
        });
    Check(uiCount == StringTable::GetCount());

    std::set<unsigned int> kNumbers;
    NiTMapIterator pos = StringTable::ms_Table.GetFirstPos();
    while (pos)
    {
        unsigned int uiNumber = 0;
        StringTable::TableEntry* pkEntry = nullptr;
        StringTable::ms_Table.GetNext(pos, uiNumber, pkEntry);
        Check(pkEntry != nullptr && kNumbers.insert(uiNumber).second);
        if (uiNumber <= 0xFFFF)
            Check(&StringTable::GetString(static_cast<unsigned short>(uiNumber)) == &pkEntry->m_String);
    }
    Check(kNumbers.size() == StringTable::ms_Table.GetCount() && kNumbers.size() == uiCount);
    Check(StringTable::GetString(0xFFFF) != nullptr);
    return 0;
}

// Parses arbitrary bytes as a pack archive's directory, in memory, checking what the parser promises to
// its sink: no more entries and name bytes than announced, every name inside the input, only entries
// whose method a reader may list, and a result that tells success from failure consistently.
#include <PackDirectoryParser.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
using korvo::PackDirectoryParser;

void Check(bool bCondition, const char* pcWhat)
{
    if (!bCondition)
    {
        std::fprintf(stderr, "parser invariant broken: %s\n", pcWhat);
        std::abort();
    }
}

class CheckingSink final : public PackDirectoryParser::Sink
{
public:
    CheckingSink(const std::uint8_t* pucData, std::size_t uiSize) : m_pucData(pucData), m_uiSize(uiSize) {}

    bool Reserve(std::uint32_t uiCount, std::uint64_t uiNameLength) override
    {
        Check(!m_bReserved, "reserved twice");
        m_bReserved = true;
        m_uiCount = uiCount;
        m_uiNameLength = uiNameLength;
        return true;
    }

    bool Add(const PackDirectoryParser::Entry& kEntry) override
    {
        Check(m_bReserved, "entry before reserve");
        Check(++m_uiAdded <= m_uiCount, "more entries than announced");
        m_uiNamesAdded += kEntry.usNameLength;
        Check(m_uiNamesAdded <= m_uiNameLength, "longer names than announced");
        Check(kEntry.pucName >= m_pucData && kEntry.pucName + kEntry.usNameLength <= m_pucData + m_uiSize,
              "name outside the input");
        Check(kEntry.usMethod < 11, "entry with an unknown method");
        Check(kEntry.uiCompressedSize != 0 || (kEntry.uiUncompressedSize == 0 && kEntry.usMethod == 0),
              "empty entry that is not stored");
        return true;
    }

private:
    const std::uint8_t* m_pucData;
    std::size_t m_uiSize;
    bool m_bReserved = false;
    std::uint32_t m_uiCount = 0;
    std::uint64_t m_uiNameLength = 0;
    std::uint32_t m_uiAdded = 0;
    std::uint64_t m_uiNamesAdded = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CheckingSink kSink(pucData, uiSize);
    const PackDirectoryParser::eResult eResult = PackDirectoryParser::Parse(pucData, uiSize, kSink);
    Check(eResult != PackDirectoryParser::RESULT_OUT_OF_MEMORY, "out of memory reported by a parser that "
                                                                "does not allocate");
    Check(eResult != PackDirectoryParser::RESULT_FILE_TOO_SMALL || uiSize < PackDirectoryParser::TAIL_SIZE,
          "large enough input called too small");
    return 0;
}

// The logger's formatter against vsnprintf: a format of up to four directives built from the input, with
// arguments of the types they ask for, written into buffers of the same size; the bytes must be equal.
#include "MessageFormatter.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t MAX_DIRECTIVES = 4;
constexpr std::size_t GUARD = 16;

class Input
{
public:
    Input(const std::uint8_t* pData, std::size_t uiSize) : m_pData(pData), m_uiSize(uiSize) {}

    std::uint8_t Byte()
    {
        if (m_uiNext >= m_uiSize)
            return 0;
        return m_pData[m_uiNext++];
    }

    std::uint64_t Bytes(unsigned int uiCount)
    {
        std::uint64_t uiValue = 0;
        for (unsigned int ui = 0; ui < uiCount; ++ui)
            uiValue |= static_cast<std::uint64_t>(Byte()) << (8 * ui);
        return uiValue;
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_uiSize;
    std::size_t m_uiNext = 0;
};

// How a directive's argument is passed.
enum class Argument
{
    Int,
    Wide, // long, long long and size_t: all 64 bits here
    Double,
    Text
};

// The texts handed as arguments; room for all of them is kept from the start, so none moves.
struct Values
{
    Values() { m_kTexts.reserve(MAX_DIRECTIVES); }
    std::vector<std::string> m_kTexts;
};

void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

void Compare(std::size_t uiSize, const char* pcFormat, ...)
{
    std::vector<char> kFast(uiSize + GUARD, '\x5a');
    std::vector<char> kReference(uiSize + GUARD, '\x5a');
    std::va_list kArguments;
    va_start(kArguments, pcFormat);
    std::va_list kCopy;
    va_copy(kCopy, kArguments);
    korvo::MessageFormatter::Format(kFast.data(), uiSize, pcFormat, kArguments);
    if (std::vsnprintf(kReference.data(), uiSize, pcFormat, kCopy) < 0)
        kReference[0] = '\0';
    va_end(kCopy);
    va_end(kArguments);
    Check(kFast == kReference);
}

// Picks each directive's argument from the input, by the kinds the format asks for, then compares.
template <typename... ARGUMENTS>
void Call(Input& kInput, const std::vector<Argument>& kKinds, std::size_t uiNext, Values& kValues,
          std::size_t uiSize, const std::string& kFormat, ARGUMENTS... kArguments)
{
    if constexpr (sizeof...(ARGUMENTS) < MAX_DIRECTIVES)
    {
        if (uiNext < kKinds.size())
        {
            switch (kKinds[uiNext])
            {
            case Argument::Int:
                Call(kInput, kKinds, uiNext + 1, kValues, uiSize, kFormat, kArguments...,
                     static_cast<int>(kInput.Bytes(4)));
                return;
            case Argument::Wide:
                Call(kInput, kKinds, uiNext + 1, kValues, uiSize, kFormat, kArguments...,
                     static_cast<long long>(kInput.Bytes(8)));
                return;
            case Argument::Double:
            {
                const std::uint64_t uiBits = kInput.Bytes(8);
                double dValue;
                std::memcpy(&dValue, &uiBits, sizeof(dValue));
                Call(kInput, kKinds, uiNext + 1, kValues, uiSize, kFormat, kArguments..., dValue);
                return;
            }
            case Argument::Text:
            {
                const std::uint8_t uiLength = kInput.Byte();
                const char* pcText = nullptr;
                if (uiLength != 0xFF)
                {
                    // Long texts too, for the cut at the buffer's end.
                    const std::size_t uiRepeat = uiLength & 0x80 ? 64 : 1;
                    kValues.m_kTexts.emplace_back();
                    for (unsigned int ui = 0; ui < (uiLength & 0x7F); ++ui)
                        kValues.m_kTexts.back().append(uiRepeat, static_cast<char>('a' + ui % 26));
                    pcText = kValues.m_kTexts.back().c_str();
                }
                Call(kInput, kKinds, uiNext + 1, kValues, uiSize, kFormat, kArguments..., pcText);
                return;
            }
            }
        }
    }
    Compare(uiSize, kFormat.c_str(), kArguments...);
}

// One directive: flags, width, precision, size and conversion, each from the input; the argument kind
// that goes with it.
Argument AppendDirective(Input& kInput, std::string& kFormat)
{
    static const char* const FLAGS = "-0-0+ #";
    static const char CONVERSIONS[] = {'d', 'i', 'u', 'x', 'X', 'c', 's', 'f', 'f', 'e', 'g'};
    kFormat += '%';
    const std::uint8_t uiFlags = kInput.Byte();
    for (unsigned int ui = 0; ui < 3; ++ui)
    {
        if (uiFlags & (1u << ui))
            kFormat += FLAGS[(uiFlags >> (3 + 2 * ui)) % 7];
    }
    const std::uint8_t uiWidth = kInput.Byte();
    if (uiWidth & 0x80)
        kFormat += std::to_string(uiWidth & 0x40 ? (uiWidth & 0x3F) * 100 : uiWidth & 0x3F);
    const std::uint8_t uiPrecision = kInput.Byte();
    if (uiPrecision & 0x80)
    {
        kFormat += '.';
        if (uiPrecision & 0x40)
            kFormat += std::to_string(uiPrecision & 0x3F);
    }
    const char cConversion = CONVERSIONS[kInput.Byte() % sizeof(CONVERSIONS)];
    const std::uint8_t uiSize = kInput.Byte() % 4;
    const bool bInteger = std::strchr("diuxX", cConversion) != nullptr;
    bool bWide = false;
    if (bInteger && uiSize != 0)
    {
        bWide = true;
        // A signed size_t has no type of its own: d and i take l or ll.
        kFormat += uiSize == 1 ? "l" : uiSize == 2 || cConversion == 'd' || cConversion == 'i' ? "ll" : "z";
    }
    else if (std::strchr("fe", cConversion) && uiSize == 1)
        kFormat += 'l';
    kFormat += cConversion;
    if (bInteger || cConversion == 'c')
        return bWide ? Argument::Wide : Argument::Int;
    if (cConversion == 's')
        return Argument::Text;
    return Argument::Double;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uiSize)
{
    Input kInput(pData, uiSize);
    // Small buffers show the cut; the logger's own size shows it after long texts and wide fields.
    const std::uint8_t uiBuffer = kInput.Byte();
    const std::size_t uiBufferSize = uiBuffer & 0x80 ? 4095 : static_cast<std::size_t>(uiBuffer) + 1;
    std::string kFormat;
    std::vector<Argument> kKinds;
    while (kKinds.size() < MAX_DIRECTIVES)
    {
        const std::uint8_t uiPiece = kInput.Byte();
        if (uiPiece == 0)
            break;
        if (uiPiece < 0x40)
            kFormat.append(uiPiece & 0x07, static_cast<char>('A' + (uiPiece >> 3)));
        else if (uiPiece < 0x48)
            kFormat += "%%";
        else
            kKinds.push_back(AppendDirective(kInput, kFormat));
    }
    Values kValues;
    Call(kInput, kKinds, 0, kValues, uiBufferSize, kFormat);
    return 0;
}

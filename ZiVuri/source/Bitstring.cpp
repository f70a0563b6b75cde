/*
 * Holds a growable string of bits packed into 32-bit words, with bit i in word i/32 at position
 * i%32. m_Size counts the bits in use and m_NumElements the words owned in m_Data. Every path that
 * can leave bits set past m_Size in the last word calls MaskLastElement, so spare bits stay zero
 * and word-wise operations and copies never carry them. SetSize does all allocation, and copying,
 * combining and loading raw words go through it before writing the words.
 */
#include "Bitstring.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace korvo
{
// Entry n keeps the low n bits of a word; entry 0 keeps all 32, because m_Size % 32 == 0 means the
// last word is full. Example: 37 bits leave 5 in the last word, masked with 0x1F.
const std::uint32_t Bitstring::ms_BitMaskTab[32] = {
    0xFFFFFFFFu, 0x00000001u, 0x00000003u, 0x00000007u, 0x0000000Fu, 0x0000001Fu, 0x0000003Fu, 0x0000007Fu,
    0x000000FFu, 0x000001FFu, 0x000003FFu, 0x000007FFu, 0x00000FFFu, 0x00001FFFu, 0x00003FFFu, 0x00007FFFu,
    0x0000FFFFu, 0x0001FFFFu, 0x0003FFFFu, 0x0007FFFFu, 0x000FFFFFu, 0x001FFFFFu, 0x003FFFFFu, 0x007FFFFFu,
    0x00FFFFFFu, 0x01FFFFFFu, 0x03FFFFFFu, 0x07FFFFFFu, 0x0FFFFFFFu, 0x1FFFFFFFu, 0x3FFFFFFFu, 0x7FFFFFFFu};

Bitstring::Bitstring() : m_NumElements(0), m_Size(0), m_Data(nullptr) {}

Bitstring::Bitstring(unsigned int uiNumBits) : m_NumElements(0), m_Size(0), m_Data(nullptr)
{
    SetSize(uiNumBits);
}

// A copy owns its own words; sharing them would free them twice.
Bitstring::Bitstring(const Bitstring& kOther) : m_NumElements(0), m_Size(0), m_Data(nullptr)
{
    *this = kOther;
}

Bitstring::~Bitstring()
{
    ReleaseResources();
}

Bitstring& Bitstring::operator=(const Bitstring& kOther)
{
    if (this == &kOther)
        return *this;
    // Equal sizes keep the words and only overwrite them. A different size starts from empty, so
    // SetSize allocates exactly the other's word count.
    if (m_Size != kOther.m_Size)
        ReleaseResources();
    SetContents(kOther.m_NumElements, kOther.m_Size, kOther.m_Data);
    return *this;
}

void Bitstring::ReleaseResources()
{
    delete[] m_Data;
    m_Data = nullptr;
    m_NumElements = 0;
    m_Size = 0;
}

unsigned int Bitstring::CalcBufferSize(unsigned int uiNumBits) const
{
    // Rounds up: 33 bits give 1 + 1 = 2 words, while 32 bits give 1.
    return uiNumBits / ms_BitsPerElem + (uiNumBits % ms_BitsPerElem != 0 ? 1 : 0);
}

void Bitstring::MaskLastElement()
{
    if (m_NumElements != 0)
        m_Data[m_NumElements - 1] &= ms_BitMaskTab[m_Size % ms_BitsPerElem];
}

void Bitstring::SetAt(unsigned int uiIndex, bool bValue)
{
    const unsigned int uiElement = uiIndex / ms_BitsPerElem;
    // Out-of-range words are ignored, but an index past m_Size inside the last owned word sets the
    // bit and grows m_Size to uiIndex + 1.
    if (uiElement >= m_NumElements)
        return;
    const std::uint32_t uiBit = std::uint32_t(1) << (uiIndex % ms_BitsPerElem);
    if (bValue)
        m_Data[uiElement] |= uiBit;
    else
        m_Data[uiElement] &= ~uiBit;
    if (uiIndex >= m_Size)
        m_Size = uiIndex + 1;
}

bool Bitstring::GetAt(unsigned int uiIndex) const
{
    const unsigned int uiElement = uiIndex / ms_BitsPerElem;
    // Bits past the owned words read as false.
    if (uiElement >= m_NumElements)
        return false;
    return (m_Data[uiElement] >> (uiIndex % ms_BitsPerElem)) & 1u;
}

bool Bitstring::SetSize(unsigned int uiNumBits)
{
    if (uiNumBits == 0)
    {
        ReleaseResources();
        return true;
    }

    const unsigned int uiNumElements = CalcBufferSize(uiNumBits);
    // With the same word count only the bit count changes. Shrinking must clear the bits now past
    // the end, while growing finds them already zero.
    if (uiNumElements == m_NumElements)
    {
        const bool bShrinking = uiNumBits < m_Size;
        m_Size = uiNumBits;
        if (bShrinking)
            MaskLastElement();
        return true;
    }

    // An allocation failure returns false with the old contents untouched.
    std::uint32_t* puiData = new (std::nothrow) std::uint32_t[uiNumElements];
    if (!puiData)
        return false;
    const unsigned int uiKept = std::min(m_NumElements, uiNumElements);
    if (uiKept != 0)
        std::memcpy(puiData, m_Data, uiKept * sizeof(std::uint32_t));
    // New words start at zero, so a grown string reads false past its old end.
    if (uiNumElements > uiKept)
        std::memset(puiData + uiKept, 0, (uiNumElements - uiKept) * sizeof(std::uint32_t));
    const bool bShrinking = uiNumElements < m_NumElements;
    delete[] m_Data;
    m_Data = puiData;
    m_NumElements = uiNumElements;
    m_Size = uiNumBits;
    if (bShrinking)
        MaskLastElement();
    return true;
}

void Bitstring::Clear()
{
    if (m_NumElements != 0)
        std::memset(m_Data, 0, m_NumElements * sizeof(std::uint32_t));
}

// Inverting sets the spare bits of the last word, which the mask clears again.
void Bitstring::BitwiseInvert()
{
    if (m_NumElements == 0)
        return;
    for (unsigned int ui = 0; ui < m_NumElements; ++ui)
        m_Data[ui] = ~m_Data[ui];
    MaskLastElement();
}

bool Bitstring::Combine(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB, eOperation eOp)
{
    // Sizing first is safe when the result is one of the operands: the kept words keep their values.
    if (!kResult.SetSize(std::min(kA.m_Size, kB.m_Size)))
        return false;
    // An empty operand gives an empty result, which SetSize has already freed.
    if (kResult.m_Size == 0)
        return true;
    for (unsigned int ui = 0; ui < kResult.m_NumElements; ++ui)
    {
        // Both operands own at least kResult.m_NumElements words, since the result takes the
        // smaller bit count.
        const std::uint32_t uiA = kA.m_Data[ui];
        const std::uint32_t uiB = kB.m_Data[ui];
        switch (eOp)
        {
        case OP_AND:
            kResult.m_Data[ui] = uiA & uiB;
            break;
        case OP_OR:
            kResult.m_Data[ui] = uiA | uiB;
            break;
        case OP_XOR:
            kResult.m_Data[ui] = uiA ^ uiB;
            break;
        }
    }
    kResult.MaskLastElement();
    return true;
}

bool Bitstring::BitwiseAnd(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB)
{
    return Combine(kResult, kA, kB, OP_AND);
}

bool Bitstring::BitwiseOr(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB)
{
    return Combine(kResult, kA, kB, OP_OR);
}

bool Bitstring::BitwiseXOr(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB)
{
    return Combine(kResult, kA, kB, OP_XOR);
}

bool Bitstring::BitwiseInvert(Bitstring& kResult, const Bitstring& kSource)
{
    if (!kResult.SetSize(kSource.m_Size))
        return false;
    for (unsigned int ui = 0; ui < kResult.m_NumElements; ++ui)
        kResult.m_Data[ui] = ~kSource.m_Data[ui];
    kResult.MaskLastElement();
    return true;
}

void Bitstring::GetContents(unsigned int& uiNumElements, unsigned int& uiNumBits,
                            const std::uint32_t*& puiData) const
{
    uiNumElements = m_NumElements;
    uiNumBits = m_Size;
    puiData = m_Data;
}

template <typename Word>
bool Bitstring::CopyContents(unsigned int uiNumElements, unsigned int uiNumBits, const Word* pData)
{
    if (uiNumBits == 0)
    {
        ReleaseResources();
        return true;
    }
    const unsigned int uiNeeded = CalcBufferSize(uiNumBits);
    // The caller's words must cover uiNumBits: 40 bits need at least 2 words.
    if (uiNumElements < uiNeeded || !pData)
        return false;
    // Our own words are already in place.
    if (static_cast<const void*>(pData) == m_Data)
        return SetSize(uiNumBits);
    if (!SetSize(uiNumBits))
        return false;
    // Each word is narrowed to 32 bits, so for the unsigned long overload any bits above 32 of a
    // wider long are dropped.
    std::transform(pData, pData + uiNeeded, m_Data,
                   [](Word uiWord) { return static_cast<std::uint32_t>(uiWord); });
    MaskLastElement();
    return true;
}

bool Bitstring::SetContents(unsigned int uiNumElements, unsigned int uiNumBits, const std::uint32_t* puiData)
{
    return CopyContents(uiNumElements, uiNumBits, puiData);
}

bool Bitstring::SetContentsFromLongs(unsigned int uiNumElements, unsigned int uiNumBits,
                                     const unsigned long* pulData)
{
    return CopyContents(uiNumElements, uiNumBits, pulData);
}

// Defined here as well, so that the library exports them to callers that take their address.
const std::uint32_t Bitstring::ms_BitsPerElem;
} // namespace korvo

#pragma once

#include "ZiVuriExport.h"

#include <cstdint>
#include <type_traits>

namespace korvo
{
// A growable string of bits kept in 32-bit words. Bit i lives in word i / 32 at position i % 32, counted
// from the least significant bit. No bit at or beyond the size is ever set.
class ZIVURI_API Bitstring
{
public:
    static const std::uint32_t ms_BitsPerElem = 32;
    // Entry k keeps the k lowest bits; entry 0 keeps the whole word.
    static const std::uint32_t ms_BitMaskTab[32];

    Bitstring();
    Bitstring(unsigned int uiNumBits);
    Bitstring(const Bitstring& kOther);
    ~Bitstring();

    Bitstring& operator=(const Bitstring& kOther);

    unsigned int GetSize() const { return m_Size; }
    unsigned int GetAllocatedSize() const { return m_NumElements * ms_BitsPerElem; }

    // Bits beyond the allocated words are ignored; setting a bit at or past the size raises the size.
    void SetAt(unsigned int uiIndex, bool bValue);
    bool GetAt(unsigned int uiIndex) const;

    // Kept bits keep their values, new bits are 0. False (and unchanged) when memory runs out.
    bool SetSize(unsigned int uiNumBits);
    void Clear();
    void BitwiseInvert();

    // The result takes the smaller of the two sizes; bits of the longer operand beyond it take no part.
    static bool BitwiseAnd(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB);
    static bool BitwiseOr(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB);
    static bool BitwiseXOr(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB);
    static bool BitwiseInvert(Bitstring& kResult, const Bitstring& kSource);

    void GetContents(unsigned int& uiNumElements, unsigned int& uiNumBits,
                     const std::uint32_t*& puiData) const;
    bool SetContents(unsigned int uiNumElements, unsigned int uiNumBits, const std::uint32_t* puiData);
    // For callers that keep the words as unsigned long: only the low 32 bits of each are taken. A
    // template, so that a null pointer constant still picks the form above.
    template <typename Word, typename = std::enable_if_t<std::is_same<Word, unsigned long>::value>>
    bool SetContents(unsigned int uiNumElements, unsigned int uiNumBits, const Word* pulData)
    {
        return SetContentsFromLongs(uiNumElements, uiNumBits, pulData);
    }

private:
    enum eOperation
    {
        OP_AND,
        OP_OR,
        OP_XOR
    };

    void ReleaseResources();
    unsigned int CalcBufferSize(unsigned int uiNumBits) const;
    void MaskLastElement();
    bool SetContentsFromLongs(unsigned int uiNumElements, unsigned int uiNumBits,
                              const unsigned long* pulData);
    template <typename Word>
    bool CopyContents(unsigned int uiNumElements, unsigned int uiNumBits, const Word* pData);
    static bool Combine(Bitstring& kResult, const Bitstring& kA, const Bitstring& kB, eOperation eOp);

    unsigned int m_NumElements;
    unsigned int m_Size;
    std::uint32_t* m_Data;
};
} // namespace korvo

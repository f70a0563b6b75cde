#pragma once

#include "TString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace korvo
{

// Makes many strings whose records share one heap block: one allocation for a whole table of names
// instead of one per name, and no heap header per name. Each string behaves like any other; the block
// goes back to the heap once the maker is gone and every string made from it has been released, so one
// string kept alive keeps the whole block.
template <class T> class TStringBlock
{
public:
    TStringBlock() = default;
    TStringBlock(const TStringBlock&) = delete;
    TStringBlock& operator=(const TStringBlock&) = delete;
    ~TStringBlock() { ReleaseMakersHold(); }

    // Makes room for uiCount strings of uiTextLength characters in all (terminators not counted). False
    // when memory runs out or the block would be too large; strings are then made one by one.
    bool Reserve(std::size_t uiCount, std::size_t uiTextLength)
    {
        ReleaseMakersHold();
        // Offsets inside a block are 32-bit; larger counts are refused before any sum could wrap.
        if (uiCount == 0 || !FitsIn32Bits(uiCount) || !FitsIn32Bits(uiTextLength))
            return false;
        const std::uint64_t uiRecordBytes = RECORD_ALIGNMENT + TString<T>::TEXT_OFFSET;
        const std::uint64_t uiBytes = HEADER_SIZE + std::uint64_t{uiCount} * uiRecordBytes +
                                      (std::uint64_t{uiTextLength} + uiCount) * sizeof(T);
        if (uiBytes > UINT32_MAX)
            return false;
        void* pvBlock = std::malloc(static_cast<std::size_t>(uiBytes));
        if (!pvBlock)
            return false;
        m_pkBlock = new (pvBlock) Header{{1}};
        m_uiUsed = HEADER_SIZE;
        m_uiSize = static_cast<std::uint32_t>(uiBytes);
        return true;
    }

    // Makes kOut hold a copy of the uiLength characters at pText, in the block while it has room, else
    // in a record of its own. pText may be kOut's own text. False when memory runs out; kOut then holds
    // no text.
    bool Make(const T* pText, std::size_t uiLength, TString<T>& kOut)
    {
        const std::uint64_t uiStart = AlignUp(m_uiUsed);
        const std::uint64_t uiEnd = uiStart + TString<T>::TEXT_OFFSET + (uiLength + 1) * sizeof(T);
        if (!m_pkBlock || uiEnd > m_uiSize)
            return MakeAlone(pText, uiLength, kOut);
        unsigned char* pucRecord = reinterpret_cast<unsigned char*>(m_pkBlock) + uiStart;
        auto* pkRecord = new (pucRecord) Record{{1}, static_cast<std::uint32_t>(uiStart)};
        Fill(pkRecord, pText, uiLength);
        m_pkBlock->m_uiLiveRecords.fetch_add(1, std::memory_order_relaxed);
        m_uiUsed = static_cast<std::uint32_t>(uiEnd);
        kOut.Release();
        kOut.m_pkRecord = pkRecord;
        return true;
    }

private:
    using Record = typename TString<T>::Record;
    using Header = typename TString<T>::BlockHeader;
    static constexpr std::uint64_t RECORD_ALIGNMENT = alignof(Record);
    static constexpr std::uint64_t HEADER_SIZE =
        (sizeof(Header) + RECORD_ALIGNMENT - 1) / RECORD_ALIGNMENT * RECORD_ALIGNMENT;

    // Always true where std::size_t is 32 bits wide; the test is then left out (no always-true compare).
    static constexpr bool FitsIn32Bits(std::size_t uiValue)
    {
        if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t))
            return uiValue <= UINT32_MAX;
        else
            return true;
    }

    static std::uint64_t AlignUp(std::uint64_t uiOffset)
    {
        return (uiOffset + RECORD_ALIGNMENT - 1) / RECORD_ALIGNMENT * RECORD_ALIGNMENT;
    }

    static bool MakeAlone(const T* pText, std::size_t uiLength, TString<T>& kOut)
    {
        void* pvRecord = std::malloc(TString<T>::TEXT_OFFSET + (uiLength + 1) * sizeof(T));
        if (!pvRecord)
        {
            kOut.Release();
            return false;
        }
        auto* pkRecord = new (pvRecord) Record{{1}, 0};
        Fill(pkRecord, pText, uiLength);
        kOut.Release();
        kOut.m_pkRecord = pkRecord;
        return true;
    }

    static void Fill(Record* pkRecord, const T* pText, std::size_t uiLength)
    {
        T* pOut = TString<T>::TextOf(pkRecord);
        std::memcpy(pOut, pText, uiLength * sizeof(T));
        pOut[uiLength] = T();
    }

    void ReleaseMakersHold()
    {
        if (m_pkBlock)
            TString<T>::ReleaseBlock(m_pkBlock);
        m_pkBlock = nullptr;
        m_uiUsed = m_uiSize = 0;
    }

    Header* m_pkBlock = nullptr;
    std::uint32_t m_uiUsed = 0;
    std::uint32_t m_uiSize = 0;
};

} // namespace korvo

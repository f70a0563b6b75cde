#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace korvo
{

template <class T> class TStringBlock;

// The library's string: one pointer to a shared, immutable text record (a reference count changed only
// atomically, followed by a copy of the text). Copies share the record; assigning a text makes a new
// record; null means no text. The last release frees the record. A record is a heap block of its own
// from malloc, or one of many records made together by a TStringBlock, whose memory goes back to the
// heap when the block's last record is released. Count and text share one block, and large tables of
// names (pack archives) share blocks, because such tables pay per allocation.
//
// Comparing with == compares the texts byte for byte, as Equals does (a missing text matches nothing, so
// that two names never match by both being absent); only == nullptr asks for a missing text. The text
// also converts to a pointer, so each user may compare in its own way.
template <class T> class TString
{
public:
    TString() = default;
    TString(const T* pText) { Set(pText); }
    TString(const TString& kOther) : m_pkRecord(kOther.m_pkRecord) { Acquire(); }
    TString(TString&& kOther) noexcept : m_pkRecord(kOther.m_pkRecord) { kOther.m_pkRecord = nullptr; }
    ~TString() { Release(); }

    TString& operator=(const TString& kOther)
    {
        if (m_pkRecord != kOther.m_pkRecord)
        {
            kOther.Acquire();
            Release();
            m_pkRecord = kOther.m_pkRecord;
        }
        return *this;
    }
    TString& operator=(TString&& kOther) noexcept
    {
        if (this != &kOther)
        {
            Release();
            m_pkRecord = kOther.m_pkRecord;
            kOther.m_pkRecord = nullptr;
        }
        return *this;
    }
    TString& operator=(const T* pText)
    {
        Set(pText);
        return *this;
    }

    // Replaces the text with a new record holding a copy (null: no text). False when memory runs out;
    // the string then holds no text.
    bool Set(const T* pText)
    {
        Record* pkNew = pText ? NewRecord(pText) : nullptr;
        Release();
        m_pkRecord = pkNew;
        return !pText || pkNew;
    }

    // The text, or null for no text.
    const T* GetString() const { return m_pkRecord ? TextOf(m_pkRecord) : nullptr; }
    const T* c_str() const { return GetString(); }
    operator const T*() const { return GetString(); }

    bool IsNull() const { return m_pkRecord == nullptr; }
    std::size_t GetLength() const { return m_pkRecord ? std::char_traits<T>::length(TextOf(m_pkRecord)) : 0; }
    // Holders of this text record (0 for no text).
    std::uint32_t GetRefCount() const
    {
        return m_pkRecord ? m_pkRecord->m_uiRefCount.load(std::memory_order_acquire) : 0;
    }

    // Exact comparison; no text equals nothing, not even another missing text.
    bool Equals(const T* pText) const
    {
        const T* pOwn = GetString();
        if (!pOwn || !pText)
            return false;
        while (*pOwn && *pOwn == *pText)
        {
            ++pOwn;
            ++pText;
        }
        return *pOwn == *pText;
    }

    bool operator==(const TString& kOther) const { return Equals(kOther.GetString()); }
    bool operator!=(const TString& kOther) const { return !Equals(kOther.GetString()); }
    bool operator==(const T* pText) const { return Equals(pText); }
    bool operator!=(const T* pText) const { return !Equals(pText); }
    bool operator==(std::nullptr_t) const { return IsNull(); }
    bool operator!=(std::nullptr_t) const { return !IsNull(); }
    friend bool operator==(const T* pText, const TString& kString) { return kString.Equals(pText); }
    friend bool operator!=(const T* pText, const TString& kString) { return !kString.Equals(pText); }
    friend bool operator==(std::nullptr_t, const TString& kString) { return kString.IsNull(); }
    friend bool operator!=(std::nullptr_t, const TString& kString) { return !kString.IsNull(); }

private:
    friend class TStringBlock<T>;

    struct Record
    {
        std::atomic<std::uint32_t> m_uiRefCount;
        // Distance back to the start of the shared block holding the record; 0 for a record of its own.
        std::uint32_t m_uiBlockOffset;
    };
    // Start of a block of records, counting the records still held (and the block's maker while it
    // builds).
    struct BlockHeader
    {
        std::atomic<std::uint32_t> m_uiLiveRecords;
    };
    // The text follows the count in the same block.
    static constexpr std::size_t TEXT_OFFSET = (sizeof(Record) + alignof(T) - 1) / alignof(T) * alignof(T);

    static T* TextOf(Record* pkRecord)
    {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(pkRecord) + TEXT_OFFSET);
    }

    static Record* NewRecord(const T* pText)
    {
        std::size_t uiBytes = (std::char_traits<T>::length(pText) + 1) * sizeof(T);
        void* pvBlock = std::malloc(TEXT_OFFSET + uiBytes);
        if (!pvBlock)
            return nullptr;
        Record* pkRecord = new (pvBlock) Record{{1}, 0};
        std::memcpy(TextOf(pkRecord), pText, uiBytes);
        return pkRecord;
    }

    void Acquire() const
    {
        if (m_pkRecord)
            m_pkRecord->m_uiRefCount.fetch_add(1, std::memory_order_relaxed);
    }

    void Release()
    {
        Record* pkRecord = m_pkRecord;
        m_pkRecord = nullptr;
        if (pkRecord && pkRecord->m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            const std::uint32_t uiBlockOffset = pkRecord->m_uiBlockOffset;
            pkRecord->~Record();
            if (uiBlockOffset == 0)
                std::free(pkRecord);
            else
                ReleaseBlock(reinterpret_cast<BlockHeader*>(reinterpret_cast<std::uintptr_t>(pkRecord) -
                                                            uiBlockOffset));
        }
    }

    static void ReleaseBlock(BlockHeader* pkBlock)
    {
        if (pkBlock->m_uiLiveRecords.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            pkBlock->~BlockHeader();
            std::free(pkBlock);
        }
    }

    Record* m_pkRecord = nullptr;
};

} // namespace korvo

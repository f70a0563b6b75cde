#pragma once

#include "NiTMapBase.h"

#include <cstdlib>
#include <cstring>

// Hash and comparison of zero-terminated keys: h = 33 * h + b over the bytes taken as signed values, in
// 32-bit unsigned arithmetic; keys compare byte for byte. A null key hashes to 0 and equals only null.
struct NiTStringHashFunctor
{
    static unsigned int HashString(const char* pcKey)
    {
        std::uint32_t uiHash = 0;
        if (pcKey)
        {
            for (const char* pc = pcKey; *pc; ++pc)
                uiHash = uiHash * 33u +
                         static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*pc)));
        }
        return uiHash;
    }
    static unsigned int KeyToHashIndex(const char* pcKey, unsigned int uiHashSize)
    {
        return HashString(pcKey) % uiHashSize;
    }
    static bool IsKeysEqual(const char* pcKey1, const char* pcKey2)
    {
        if (!pcKey1 || !pcKey2)
            return pcKey1 == pcKey2;
        return std::strcmp(pcKey1, pcKey2) == 0;
    }
};

// Hash map keyed by zero-terminated strings. With bCopy the map keeps its own copy of each key (made on
// insertion, freed on removal); without it the caller's text is stored and must outlive the entry.
template <class TVAL> class NiTStringPointerMap : public NiTMapBase<const char*, TVAL, NiTStringHashFunctor>
{
    typedef NiTMapBase<const char*, TVAL, NiTStringHashFunctor> Base;

public:
    explicit NiTStringPointerMap(unsigned int uiHashSize = 37, bool bCopy = true)
        : Base(uiHashSize), m_bCopy(bCopy)
    {
    }
    ~NiTStringPointerMap() override { Base::RemoveAll(); }

    bool IsCopyingKeys() const { return m_bCopy; }

protected:
    bool SetKey(typename Base::Item* pkItem, const char* pcKey) override
    {
        if (!m_bCopy || !pcKey)
        {
            pkItem->m_key = pcKey;
            return true;
        }
        std::size_t uiLength = std::strlen(pcKey) + 1;
        char* pcCopy = static_cast<char*>(std::malloc(uiLength));
        if (!pcCopy)
            return false;
        std::memcpy(pcCopy, pcKey, uiLength);
        pkItem->m_key = pcCopy;
        return true;
    }
    void ClearKey(typename Base::Item* pkItem) override
    {
        if (m_bCopy)
            std::free(const_cast<char*>(pkItem->m_key));
        pkItem->m_key = nullptr;
    }

private:
    bool m_bCopy;
};

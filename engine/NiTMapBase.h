#pragma once

#include "NiTMapItemPool.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// Position while walking a map or a list; null when the walk is over.
typedef void* NiTMapIterator;

// Entry of a hash map: one link of its bucket's chain.
template <class TKEY, class TVAL> struct NiTMapItem
{
    NiTMapItem* m_pkNext;
    TKEY m_key;
    TVAL m_val;
};

// Hash and comparison of integer, enumeration and pointer keys: the bucket is the key (as an unsigned
// number) modulo the bucket count.
template <class TKEY> struct NiTMapHashFunctor
{
    static unsigned int KeyToHashIndex(TKEY key, unsigned int uiHashSize)
    {
        if constexpr (std::is_pointer<TKEY>::value)
            return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(key) % uiHashSize);
        else
            return static_cast<unsigned int>(static_cast<unsigned int>(key) % uiHashSize);
    }
    static bool IsKeysEqual(TKEY key1, TKEY key2) { return key1 == key2; }
};

// Chained hash map with a fixed bucket count. A new key goes to the head of its bucket's chain; walking
// goes bucket by bucket from 0 upward and along each chain from its head. Storing a key that is present
// replaces its value in place.
template <class TKEY, class TVAL, class THASH = NiTMapHashFunctor<TKEY>> class NiTMapBase
{
public:
    typedef NiTMapItem<TKEY, TVAL> Item;

    explicit NiTMapBase(unsigned int uiHashSize = 37) : m_uiHashSize(uiHashSize ? uiHashSize : 1)
    {
        m_ppkHashTable = new (std::nothrow) Item*[m_uiHashSize]();
        if (!m_ppkHashTable)
            m_uiHashSize = 0;
    }
    NiTMapBase(const NiTMapBase&) = delete;
    NiTMapBase& operator=(const NiTMapBase&) = delete;
    virtual ~NiTMapBase()
    {
        RemoveAll();
        delete[] m_ppkHashTable;
    }

    unsigned int GetCount() const { return m_uiCount; }
    bool IsEmpty() const { return m_uiCount == 0; }
    unsigned int GetHashSize() const { return m_uiHashSize; }

    // Inserts or replaces. False only when memory runs out (the map is unchanged).
    bool SetAt(TKEY key, TVAL val)
    {
        if (m_uiHashSize == 0)
            return false;
        unsigned int uiIndex = THASH::KeyToHashIndex(key, m_uiHashSize);
        for (Item* pkItem = m_ppkHashTable[uiIndex]; pkItem; pkItem = pkItem->m_pkNext)
        {
            if (THASH::IsKeysEqual(pkItem->m_key, key))
            {
                pkItem->m_val = val;
                return true;
            }
        }
        return InsertAtHead(uiIndex, key, val);
    }

    // Inserts a key the caller knows is absent at the head of its chain, without searching the chain.
    // False only when memory runs out (the map is unchanged).
    bool SetNewAt(TKEY key, TVAL val)
    {
        if (m_uiHashSize == 0)
            return false;
        return InsertAtHead(THASH::KeyToHashIndex(key, m_uiHashSize), key, val);
    }

    bool GetAt(TKEY key, TVAL& val) const
    {
        const Item* pkItem = Find(key);
        if (!pkItem)
            return false;
        val = pkItem->m_val;
        return true;
    }

    bool RemoveAt(TKEY key)
    {
        TVAL val;
        return RemoveAt(key, val);
    }

    // Removes the key's entry, handing its value back.
    bool RemoveAt(TKEY key, TVAL& val)
    {
        if (m_uiHashSize == 0)
            return false;
        Item** ppkLink = &m_ppkHashTable[THASH::KeyToHashIndex(key, m_uiHashSize)];
        for (Item* pkItem = *ppkLink; pkItem; ppkLink = &pkItem->m_pkNext, pkItem = *ppkLink)
        {
            if (THASH::IsKeysEqual(pkItem->m_key, key))
            {
                *ppkLink = pkItem->m_pkNext;
                val = pkItem->m_val;
                FreeItem(pkItem);
                --m_uiCount;
                return true;
            }
        }
        return false;
    }

    void RemoveAll()
    {
        for (unsigned int ui = 0; ui < m_uiHashSize; ++ui)
        {
            Item* pkItem = m_ppkHashTable[ui];
            m_ppkHashTable[ui] = nullptr;
            while (pkItem)
            {
                Item* pkNext = pkItem->m_pkNext;
                FreeItem(pkItem);
                pkItem = pkNext;
            }
        }
        m_uiCount = 0;
        m_kItemPool.ReleaseBlocks();
    }

    NiTMapIterator GetFirstPos() const { return FirstItemFrom(0); }

    // Hands out the entry at the position and moves the position to the next entry (null at the end).
    // The entry just handed out may be removed before the next call.
    void GetNext(NiTMapIterator& pos, TKEY& key, TVAL& val) const
    {
        const Item* pkItem = static_cast<const Item*>(pos);
        if (!pkItem)
            return;
        key = pkItem->m_key;
        val = pkItem->m_val;
        if (pkItem->m_pkNext)
            pos = pkItem->m_pkNext;
        else
            pos = FirstItemFrom(THASH::KeyToHashIndex(pkItem->m_key, m_uiHashSize) + 1);
    }

protected:
    // Stores the key into a new entry; a map that copies its keys overrides both.
    virtual bool SetKey(Item* pkItem, TKEY key)
    {
        pkItem->m_key = key;
        return true;
    }
    virtual void ClearKey(Item*) {}

    const Item* Find(TKEY key) const
    {
        if (m_uiHashSize == 0)
            return nullptr;
        for (const Item* pkItem = m_ppkHashTable[THASH::KeyToHashIndex(key, m_uiHashSize)]; pkItem;
             pkItem = pkItem->m_pkNext)
        {
            if (THASH::IsKeysEqual(pkItem->m_key, key))
                return pkItem;
        }
        return nullptr;
    }

private:
    bool InsertAtHead(unsigned int uiIndex, TKEY key, TVAL val)
    {
        void* pvItem = m_kItemPool.Allocate();
        if (!pvItem)
            return false;
        Item* pkNew = new (pvItem) Item{m_ppkHashTable[uiIndex], TKEY(), val};
        if (!SetKey(pkNew, key))
        {
            m_kItemPool.Free(pkNew);
            return false;
        }
        m_ppkHashTable[uiIndex] = pkNew;
        ++m_uiCount;
        return true;
    }

    NiTMapIterator FirstItemFrom(unsigned int uiBucket) const
    {
        for (unsigned int ui = uiBucket; ui < m_uiHashSize; ++ui)
        {
            if (m_ppkHashTable[ui])
                return m_ppkHashTable[ui];
        }
        return nullptr;
    }

    void FreeItem(Item* pkItem)
    {
        ClearKey(pkItem);
        m_kItemPool.Free(pkItem);
    }

    Item** m_ppkHashTable;
    unsigned int m_uiHashSize;
    unsigned int m_uiCount = 0;
    NiTMapItemPool<Item> m_kItemPool;
};

#pragma once

#include <cstddef>
#include <new>

// Storage for a map's entries, carved from blocks of many so that an entry costs its own size and no
// heap header of its own. Freed entries are kept for reuse; the blocks return to the heap when the owner
// says every entry is gone. Not shared between maps, and no more thread-safe than its map.
template <class TITEM> class NiTMapItemPool
{
public:
    NiTMapItemPool() = default;
    NiTMapItemPool(const NiTMapItemPool&) = delete;
    NiTMapItemPool& operator=(const NiTMapItemPool&) = delete;
    ~NiTMapItemPool() { ReleaseBlocks(); }

    // Raw storage for one entry, or null when memory runs out.
    void* Allocate()
    {
        if (m_pkFree)
        {
            Slot* pkSlot = m_pkFree;
            m_pkFree = pkSlot->m_pkNextFree;
            return pkSlot;
        }
        if (m_pkUnused == m_pkUnusedEnd && !AddBlock())
            return nullptr;
        return m_pkUnused++;
    }

    // Destroys the entry and keeps its storage for the next one.
    void Free(TITEM* pkItem)
    {
        pkItem->~TITEM();
        Slot* pkSlot = reinterpret_cast<Slot*>(pkItem);
        pkSlot->m_pkNextFree = m_pkFree;
        m_pkFree = pkSlot;
    }

    // Gives every block back to the heap; only once no entry is in use.
    void ReleaseBlocks()
    {
        while (m_pkBlocks)
        {
            BlockHeader* pkNext = m_pkBlocks->m_pkNext;
            ::operator delete(static_cast<void*>(m_pkBlocks));
            m_pkBlocks = pkNext;
        }
        m_pkFree = nullptr;
        m_pkUnused = m_pkUnusedEnd = nullptr;
        m_uiNextBlockSlots = FIRST_BLOCK_SLOTS;
    }

private:
    union Slot
    {
        Slot* m_pkNextFree;
        alignas(TITEM) unsigned char m_aucItem[sizeof(TITEM)];
    };
    struct BlockHeader
    {
        BlockHeader* m_pkNext;
    };
    // Small maps stay small; large ones soon take their entries a thousand at a time.
    static constexpr std::size_t FIRST_BLOCK_SLOTS = 8;
    static constexpr std::size_t LARGEST_BLOCK_SLOTS = 1024;
    static constexpr std::size_t SLOTS_OFFSET =
        (sizeof(BlockHeader) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);

    bool AddBlock()
    {
        void* pvBlock = ::operator new(SLOTS_OFFSET + m_uiNextBlockSlots * sizeof(Slot), std::nothrow);
        if (!pvBlock)
            return false;
        m_pkBlocks = new (pvBlock) BlockHeader{m_pkBlocks};
        m_pkUnused = reinterpret_cast<Slot*>(static_cast<unsigned char*>(pvBlock) + SLOTS_OFFSET);
        m_pkUnusedEnd = m_pkUnused + m_uiNextBlockSlots;
        if (m_uiNextBlockSlots < LARGEST_BLOCK_SLOTS)
            m_uiNextBlockSlots *= 2;
        return true;
    }

    BlockHeader* m_pkBlocks = nullptr;
    Slot* m_pkFree = nullptr;
    Slot* m_pkUnused = nullptr;
    Slot* m_pkUnusedEnd = nullptr;
    std::size_t m_uiNextBlockSlots = FIRST_BLOCK_SLOTS;
};

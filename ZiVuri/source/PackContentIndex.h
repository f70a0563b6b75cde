#pragma once

#include "KvPackFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvo
{
// Index beside the pack file manager's content database. It answers exactly what the database answers,
// without walking its chains: an exact name in constant time, and a bare file name with the answer of
// the database's walk (buckets from 0 upward, each chain from its head), also in constant time.
//
// Entries are named by 32-bit ids: each archive's contents array is added as a block whose entries take
// the next ids in array order. Both tables use open addressing with linear probing. A slot of the exact
// names holds the id beside a check word of the name's hash, so that a lookup compares the text of one key
// only, reached by its id; a slot of the bare names is one 32-bit word (the id, with a few bits of the
// name's hash above it while ids leave room for them).
//
// The walk's first match among equal bare names is the key in the lowest bucket, and within a bucket the
// key inserted last (new keys go to the head of the chain; replacing a value keeps the key's place). So
// a new key takes over its bare name from the current holder when its bucket is not higher.
class PackContentIndex
{
public:
    // Where an entry's key goes: found by Prepare, stored by Commit, so that the database can be changed in
    // between knowing whether the key is new.
    struct Placement
    {
        std::size_t uiSlot;
        std::uint32_t uiId;
        std::uint32_t uiCheck;
        std::uint32_t uiPreviousId; // the id the key leads to now; EMPTY for a new key
        const char* pcKey;
    };

    explicit PackContentIndex(unsigned int uiBuckets) : m_uiBuckets(uiBuckets) {}

    // Makes an archive's contents known: entry i gets id uiFirstId + i. The array must stay unchanged
    // while the index holds it. Room for the block's entries is made ahead where memory allows. False
    // when memory or ids run out (nothing changed).
    bool AddBlock(KvPackFile::Content* const* ppkContents, unsigned int uiCount, std::uint32_t& uiFirstId);
    // Finds where the entry's own name goes, with room made for it in both tables. False when memory runs
    // out (nothing changed).
    bool Prepare(std::uint32_t uiId, Placement& kPlacement);
    // The entry the prepared key leads to now; null for a new key.
    KvPackFile::Content* PreviousOf(const Placement& kPlacement) const;
    // Stores the prepared entry under its name (nothing may change the index in between): a key already
    // present keeps its place and takes the new entry.
    void Commit(const Placement& kPlacement);

    // pcKey of uiLength characters.
    KvPackFile::Content* Find(const char* pcKey, std::size_t uiLength) const;
    // The value of the first key in walking order whose part after its last '\' equals pcName.
    KvPackFile::Content* FindByFilenameOnly(const char* pcName) const;
    void RemoveAll();
    std::size_t GetCount() const { return m_uiKeyCount; }
    // Bytes held by the index itself.
    std::size_t GetMemoryUsage() const;

    // The database's hash of a key: h = 33 * h + c over the characters taken as signed values.
    static std::uint32_t HashKey(const char* pcKey);
    // The exact names' own hash, eight characters at a step.
    static std::uint64_t HashName(const char* pcName, std::size_t uiLength);

    static constexpr std::uint32_t EMPTY = 0xFFFFFFFFu;

private:
    static constexpr unsigned int TAGGED_ID_BITS = 24;
    static constexpr unsigned int UNTAGGED_ID_BITS = 32;

    struct Block
    {
        KvPackFile::Content* const* ppkContents;
        std::uint32_t uiFirstId;
    };

    struct KeySlot
    {
        std::uint32_t uiCheck;
        std::uint32_t uiId; // EMPTY for an empty slot
    };

    // The bare names: one tagged word per slot.
    struct Table
    {
        std::vector<std::uint32_t> Slots;
        std::size_t uiCount = 0;
    };

    struct Probe
    {
        std::size_t uiSlot;
        std::uint32_t uiTag;
    };

    KvPackFile::Content* ContentOf(std::uint32_t uiId) const;
    const char* KeyOf(std::uint32_t uiId) const { return ContentOf(uiId)->m_Name; }
    static const char* BareName(const char* pcKey);

    static std::size_t KeySlotOf(std::uint64_t uiHash, std::size_t uiSize);
    // The slot holding the key, else the empty slot where it would go (the table must not be full).
    std::size_t LocateKey(const char* pcKey, std::uint64_t uiHash) const;
    bool ReserveKeys(std::size_t uiAdditional);

    Probe StartProbe(std::uint32_t uiHash, std::size_t uiSize) const;
    bool TagMatches(std::uint32_t uiSlot, std::uint32_t uiTag) const;
    static std::uint32_t IdOf(std::uint32_t uiSlot, unsigned int uiIdBits);
    static std::uint32_t SlotValue(std::uint32_t uiId, std::uint32_t uiTag, unsigned int uiIdBits);
    // The bare names' slot holding the name, else the empty slot where it would go.
    std::size_t LocateBareName(const char* pcName, std::uint32_t uiHash) const;
    bool ReserveBareNames(std::size_t uiAdditional);
    bool BuildBareNameSlots(std::size_t uiSize, unsigned int uiIdBits,
                            std::vector<std::uint32_t>& kSlots) const;
    bool MakeRoomForIds(std::uint64_t uiIdEnd);
    void PlaceBareName(std::uint32_t uiId);
    void ReplaceBareName(std::uint32_t uiOldId, std::uint32_t uiNewId);

    unsigned int m_uiBuckets;
    unsigned int m_uiIdBits = TAGGED_ID_BITS;
    std::uint32_t m_uiNextId = 0;
    std::vector<Block> m_Blocks;
    std::vector<KeySlot> m_KeySlots;
    std::size_t m_uiKeyCount = 0;
    // The key text of every id stored, by id: with the slots small enough to stay in the cache, a lookup
    // reaches the text it compares in one step.
    std::vector<const char*> m_KeyTexts;
    Table m_BareNames;
};
} // namespace korvo

#pragma once

#include "KvPackFile.h"

#include <cstdint>
#include <vector>

namespace korvo
{
// Index beside the pack file manager's content database. It answers exactly what the database answers,
// without walking its chains: an exact name in constant time, and a bare file name with the answer of
// the database's walk (buckets from 0 upward, each chain from its head), also in constant time.
//
// The walk's first match among equal bare names is the key with the lowest bucket, and within a bucket
// the key inserted last (new keys go to the head of the chain; replacing a value keeps the key's place).
// Records are kept in first-insertion order, so a record's index is its age.
class PackContentIndex
{
public:
    explicit PackContentIndex(unsigned int uiBuckets) : m_uiBuckets(uiBuckets) {}

    // Stores pkValue under the key, which must be pkValue's own name; a key already present keeps its place
    // and takes the new value. False when memory runs out (nothing changed).
    bool SetAt(const char* pcKey, KvPackFile::Content* pkValue);
    KvPackFile::Content* Find(const char* pcKey) const;
    // The value of the first key in walking order whose part after its last '\' equals pcName.
    KvPackFile::Content* FindByFilenameOnly(const char* pcName) const;
    void RemoveAll();
    std::size_t GetCount() const { return m_Values.size(); }
    // Bytes held by the index itself.
    std::size_t GetMemoryUsage() const;

    // The database's hash of a key: h = 33 * h + c over the characters taken as signed values.
    static std::uint32_t HashKey(const char* pcKey, const char** ppcEnd = nullptr);

private:
    static constexpr std::uint32_t EMPTY = 0xFFFFFFFFu;

    struct BareNameSlot
    {
        std::uint32_t uiHash;
        std::uint32_t uiRecord;
    };

    bool Grow();
    void InsertKeySlot(std::uint32_t uiRecord);
    bool PlaceBareName(std::uint32_t uiRecord);
    bool WalksBefore(std::uint32_t uiRecord, std::uint32_t uiOther) const;
    static const char* BareName(const char* pcKey);
    // A key's text is its current value's name: every value stored under a key carries that name.
    const char* KeyOf(std::uint32_t uiRecord) const { return m_Values[uiRecord]->m_Name; }

    unsigned int m_uiBuckets;
    std::vector<KvPackFile::Content*> m_Values;
    std::vector<std::uint32_t> m_Hashes;
    std::vector<std::uint32_t> m_KeySlots;
    std::vector<BareNameSlot> m_BareNameSlots;
    std::size_t m_uiBareNameCount = 0;
};
} // namespace korvo

#include "PackContentIndex.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace korvo
{
namespace
{
// Tables stay at most this full (numerator / denominator), so probes stay short and always end.
constexpr std::size_t LOAD_NUMERATOR = 4;
constexpr std::size_t LOAD_DENOMINATOR = 5;
constexpr std::size_t MIN_SLOTS = 16;

// Spreads the database's weak string hash: the high half picks the slot, lower bits give the tag.
std::uint64_t Spread(std::uint32_t uiHash)
{
    return static_cast<std::uint64_t>(uiHash) * 0x9E3779B97F4A7C15ull;
}

bool HasRoom(std::size_t uiSlots, std::size_t uiCount)
{
    return uiCount * LOAD_DENOMINATOR <= uiSlots * LOAD_NUMERATOR;
}
} // namespace

std::uint32_t PackContentIndex::HashKey(const char* pcKey)
{
    std::uint32_t uiHash = 0;
    for (const char* pc = pcKey; *pc; ++pc)
        uiHash = uiHash * 33u +
                 static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*pc)));
    return uiHash;
}

const char* PackContentIndex::BareName(const char* pcKey)
{
    const char* pcSlash = std::strrchr(pcKey, '\\');
    return pcSlash ? pcSlash + 1 : nullptr;
}

KvPackFile::Content* PackContentIndex::ContentOf(std::uint32_t uiId) const
{
    // Blocks are in id order; the last one whose first id is not above uiId holds it.
    auto it = std::upper_bound(m_Blocks.begin(), m_Blocks.end(), uiId,
                               [](std::uint32_t uiValue, const Block& kBlock)
                               { return uiValue < kBlock.uiFirstId; });
    --it;
    return it->ppkContents[uiId - it->uiFirstId];
}

const char* PackContentIndex::TextOf(const Table& kTable, std::uint32_t uiId) const
{
    const char* pcKey = KeyOf(uiId);
    return &kTable == &m_BareNames ? BareName(pcKey) : pcKey;
}

PackContentIndex::Probe PackContentIndex::StartProbe(std::uint32_t uiHash, std::size_t uiSize) const
{
    const std::uint64_t uiSpread = Spread(uiHash);
    const std::uint64_t uiSlot = ((uiSpread >> 32) * uiSize) >> 32;
    const auto uiTag = static_cast<std::uint32_t>(uiSpread >> 24) & 0xFFu;
    return Probe{static_cast<std::size_t>(uiSlot), uiTag};
}

bool PackContentIndex::TagMatches(std::uint32_t uiSlot, std::uint32_t uiTag) const
{
    return m_uiIdBits == UNTAGGED_ID_BITS || (uiSlot >> m_uiIdBits) == uiTag;
}

std::uint32_t PackContentIndex::IdOf(std::uint32_t uiSlot, unsigned int uiIdBits)
{
    return uiIdBits == UNTAGGED_ID_BITS ? uiSlot : uiSlot & ((1u << uiIdBits) - 1);
}

std::uint32_t PackContentIndex::SlotValue(std::uint32_t uiId, std::uint32_t uiTag, unsigned int uiIdBits)
{
    return uiIdBits == UNTAGGED_ID_BITS ? uiId : uiId | (uiTag << uiIdBits);
}

std::size_t PackContentIndex::Locate(const Table& kTable, const char* pcText, std::uint32_t uiHash) const
{
    const std::size_t uiSize = kTable.Slots.size();
    const Probe kProbe = StartProbe(uiHash, uiSize);
    for (std::size_t ui = kProbe.uiSlot;; ui = ui + 1 == uiSize ? 0 : ui + 1)
    {
        const std::uint32_t uiSlot = kTable.Slots[ui];
        if (uiSlot == EMPTY)
            return ui;
        if (TagMatches(uiSlot, kProbe.uiTag) &&
            std::strcmp(TextOf(kTable, IdOf(uiSlot, m_uiIdBits)), pcText) == 0)
            return ui;
    }
}

KvPackFile::Content* PackContentIndex::Find(const char* pcKey) const
{
    if (m_Keys.uiCount == 0)
        return nullptr;
    const std::uint32_t uiSlot = m_Keys.Slots[Locate(m_Keys, pcKey, HashKey(pcKey))];
    return uiSlot == EMPTY ? nullptr : ContentOf(IdOf(uiSlot, m_uiIdBits));
}

KvPackFile::Content* PackContentIndex::FindByFilenameOnly(const char* pcName) const
{
    if (m_BareNames.uiCount == 0)
        return nullptr;
    const std::uint32_t uiSlot = m_BareNames.Slots[Locate(m_BareNames, pcName, HashKey(pcName))];
    return uiSlot == EMPTY ? nullptr : ContentOf(IdOf(uiSlot, m_uiIdBits));
}

bool PackContentIndex::AddBlock(KvPackFile::Content* const* ppkContents, unsigned int uiCount,
                                std::uint32_t& uiFirstId)
{
    const std::uint64_t uiIdEnd = std::uint64_t{m_uiNextId} + uiCount;
    if (!MakeRoomForIds(uiIdEnd))
        return false;
    try
    {
        m_Blocks.push_back(Block{ppkContents, m_uiNextId});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    uiFirstId = m_uiNextId;
    m_uiNextId = static_cast<std::uint32_t>(uiIdEnd);
    // Making room ahead spares the growth steps; SetAt still grows when this could not be done.
    Reserve(m_Keys, uiCount);
    Reserve(m_BareNames, uiCount);
    return true;
}

bool PackContentIndex::MakeRoomForIds(std::uint64_t uiIdEnd)
{
    // The largest id of each width stays below the empty marker.
    if (uiIdEnd >= EMPTY)
        return false;
    if (m_uiIdBits == UNTAGGED_ID_BITS || uiIdEnd < (1u << TAGGED_ID_BITS))
        return true;
    // Ids need the tag's bits from now on.
    std::vector<std::uint32_t> kKeys;
    std::vector<std::uint32_t> kBareNames;
    if (!BuildSlots(m_Keys, m_Keys.Slots.size(), UNTAGGED_ID_BITS, kKeys) ||
        !BuildSlots(m_BareNames, m_BareNames.Slots.size(), UNTAGGED_ID_BITS, kBareNames))
        return false;
    m_Keys.Slots.swap(kKeys);
    m_BareNames.Slots.swap(kBareNames);
    m_uiIdBits = UNTAGGED_ID_BITS;
    return true;
}

bool PackContentIndex::Reserve(Table& kTable, std::size_t uiAdditional)
{
    const std::size_t uiNeeded = kTable.uiCount + uiAdditional;
    const std::size_t uiSize = kTable.Slots.size();
    if (uiSize > 0 && HasRoom(uiSize, uiNeeded))
        return true;
    std::size_t uiNewSize = std::max(MIN_SLOTS, uiSize + uiSize / 2);
    const std::size_t uiFitting = uiNeeded * LOAD_DENOMINATOR / LOAD_NUMERATOR + 1;
    uiNewSize = std::max(uiNewSize, uiFitting);
    std::vector<std::uint32_t> kSlots;
    if (!BuildSlots(kTable, uiNewSize, m_uiIdBits, kSlots))
        return false;
    kTable.Slots.swap(kSlots);
    return true;
}

// Every entry of the table placed into uiSize slots whose ids have uiIdBits bits, each rehashed from its
// text. False when memory runs out.
bool PackContentIndex::BuildSlots(const Table& kTable, std::size_t uiSize, unsigned int uiIdBits,
                                  std::vector<std::uint32_t>& kSlots) const
{
    try
    {
        kSlots.assign(uiSize, EMPTY);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    for (const std::uint32_t uiSlot : kTable.Slots)
    {
        if (uiSlot == EMPTY)
            continue;
        const std::uint32_t uiId = IdOf(uiSlot, m_uiIdBits);
        const Probe kProbe = StartProbe(HashKey(TextOf(kTable, uiId)), uiSize);
        std::size_t ui = kProbe.uiSlot;
        while (kSlots[ui] != EMPTY)
            ui = ui + 1 == uiSize ? 0 : ui + 1;
        kSlots[ui] = SlotValue(uiId, kProbe.uiTag, uiIdBits);
    }
    return true;
}

bool PackContentIndex::SetAt(std::uint32_t uiId)
{
    if (!Reserve(m_Keys, 1) || !Reserve(m_BareNames, 1))
        return false;
    const char* pcKey = KeyOf(uiId);
    const std::uint32_t uiHash = HashKey(pcKey);
    const std::size_t uiPos = Locate(m_Keys, pcKey, uiHash);
    const std::uint32_t uiSlot = m_Keys.Slots[uiPos];
    m_Keys.Slots[uiPos] = SlotValue(uiId, StartProbe(uiHash, m_Keys.Slots.size()).uiTag, m_uiIdBits);
    if (uiSlot != EMPTY)
    {
        ReplaceBareName(IdOf(uiSlot, m_uiIdBits), uiId);
        return true;
    }
    ++m_Keys.uiCount;
    PlaceBareName(uiId);
    return true;
}

// A new key: it holds its bare name unless an earlier key with that name walks before it.
void PackContentIndex::PlaceBareName(std::uint32_t uiId)
{
    const char* pcKey = KeyOf(uiId);
    const char* pcBare = BareName(pcKey);
    if (!pcBare)
        return;
    const std::uint32_t uiHash = HashKey(pcBare);
    const std::size_t uiPos = Locate(m_BareNames, pcBare, uiHash);
    const std::uint32_t uiSlot = m_BareNames.Slots[uiPos];
    if (uiSlot != EMPTY)
    {
        // The new key sits at the head of its bucket's chain: it walks first unless the holder's bucket
        // comes earlier.
        const std::uint32_t uiBucket = HashKey(pcKey) % m_uiBuckets;
        const std::uint32_t uiHolderBucket = HashKey(KeyOf(IdOf(uiSlot, m_uiIdBits))) % m_uiBuckets;
        if (uiBucket > uiHolderBucket)
            return;
    }
    else
    {
        ++m_BareNames.uiCount;
    }
    m_BareNames.Slots[uiPos] =
        SlotValue(uiId, StartProbe(uiHash, m_BareNames.Slots.size()).uiTag, m_uiIdBits);
}

// A key took a new entry in its old place: its bare name, if it holds it, now leads to the new entry.
void PackContentIndex::ReplaceBareName(std::uint32_t uiOldId, std::uint32_t uiNewId)
{
    const char* pcBare = BareName(KeyOf(uiNewId));
    if (!pcBare)
        return;
    const std::uint32_t uiHash = HashKey(pcBare);
    const std::size_t uiPos = Locate(m_BareNames, pcBare, uiHash);
    const std::uint32_t uiSlot = m_BareNames.Slots[uiPos];
    if (uiSlot != EMPTY && IdOf(uiSlot, m_uiIdBits) == uiOldId)
        m_BareNames.Slots[uiPos] =
            SlotValue(uiNewId, StartProbe(uiHash, m_BareNames.Slots.size()).uiTag, m_uiIdBits);
}

void PackContentIndex::RemoveAll()
{
    std::vector<std::uint32_t>().swap(m_Keys.Slots);
    std::vector<std::uint32_t>().swap(m_BareNames.Slots);
    std::vector<Block>().swap(m_Blocks);
    m_Keys.uiCount = 0;
    m_BareNames.uiCount = 0;
    m_uiNextId = 0;
    m_uiIdBits = TAGGED_ID_BITS;
}

std::size_t PackContentIndex::GetMemoryUsage() const
{
    return (m_Keys.Slots.capacity() + m_BareNames.Slots.capacity()) * sizeof(std::uint32_t) +
           m_Blocks.capacity() * sizeof(Block);
}
} // namespace korvo

/*
 * Keeps two open-addressed tables over entries named by ids. The first maps exact key names to ids
 * through a 64-bit name hash. The second maps the part after the last backslash to the id the
 * database's bucket walk would find first. Blocks map each id back to its content, and m_KeyTexts
 * holds each committed key's text. An insert runs Prepare, then the caller's own database change,
 * then Commit, in that order: Prepare grows both tables first, so the slot it finds is still valid
 * when Commit writes it. Ids take 24 bits with an 8-bit hash tag above them until the ids outgrow
 * that, and then take all 32 bits.
 */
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
constexpr std::uint64_t GOLDEN = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t MIXER = 0xD6E8FEB86659FD93ull;

// Spreads the database's weak string hash: the high half picks the slot, lower bits give the tag.
std::uint64_t Spread(std::uint32_t uiHash)
{
    return static_cast<std::uint64_t>(uiHash) * GOLDEN;
}

// Compares products so the test stays in whole numbers. For example, 16 slots take 12 entries (60
// <= 64) but not 13 (65 > 64), so at least one slot always stays empty.
bool HasRoom(std::size_t uiSlots, std::size_t uiCount)
{
    return uiCount * LOAD_DENOMINATOR <= uiSlots * LOAD_NUMERATOR;
}

// The new size is the largest of 16, half again the present size, and enough for uiNeeded to fit.
// For example, size 16 needing 13 gives max(16, 24, 13 * 5 / 4 + 1 = 17) = 24.
std::size_t GrownSize(std::size_t uiSize, std::size_t uiNeeded)
{
    const std::size_t uiFitting = uiNeeded * LOAD_DENOMINATOR / LOAD_NUMERATOR + 1;
    return std::max({MIN_SLOTS, uiSize + uiSize / 2, uiFitting});
}

std::uint64_t Load64(const char* pc)
{
    // memcpy reads an unaligned word in the machine's own byte order.
    std::uint64_t uiWord;
    std::memcpy(&uiWord, pc, sizeof(uiWord));
    return uiWord;
}

std::uint32_t Load32(const char* pc)
{
    std::uint32_t uiWord;
    std::memcpy(&uiWord, pc, sizeof(uiWord));
    return uiWord;
}

std::uint64_t Mix(std::uint64_t uiHash, std::uint64_t uiWord)
{
    const std::uint64_t uiProduct = (uiHash ^ uiWord) * GOLDEN;
    // Rotates the product left by 27 (27 + 37 = 64), so high product bits move into the low half.
    return (uiProduct << 27) | (uiProduct >> 37);
}
} // namespace

std::uint32_t PackContentIndex::HashKey(const char* pcKey)
{
    std::uint32_t uiHash = 0;
    // Each char is sign-extended before the add, so bytes above 0x7F subtract. For example, "ab"
    // gives 97 * 33 + 98 = 3299.
    for (const char* pc = pcKey; *pc; ++pc)
        uiHash = uiHash * 33u +
                 static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*pc)));
    return uiHash;
}

// Eight characters at a step; the last step takes the last eight characters (overlapping the step before),
// so no byte past the name is read.
std::uint64_t PackContentIndex::HashName(const char* pcName, std::size_t uiLength)
{
    // Seeding with the length keeps names that differ only in length apart where their loaded
    // bytes coincide.
    std::uint64_t uiHash = static_cast<std::uint64_t>(uiLength) * MIXER;
    if (uiLength >= 8)
    {
        const char* pcLast = pcName + uiLength - 8;
        for (const char* pc = pcName; pc < pcLast; pc += 8)
            uiHash = Mix(uiHash, Load64(pc));
        uiHash = Mix(uiHash, Load64(pcLast));
    }
    else if (uiLength >= 4)
    {
        // For 4 to 7 characters, the first four and last four bytes are loaded, overlapping when
        // the name is shorter than 8. For example, length 5 reads bytes 0-3 and 1-4.
        uiHash = Mix(uiHash, Load32(pcName) | (std::uint64_t{Load32(pcName + uiLength - 4)} << 32));
    }
    else if (uiLength > 0)
    {
        const auto Byte = [pcName](std::size_t ui)
        { return std::uint64_t{static_cast<unsigned char>(pcName[ui])}; };
        // For 1 to 3 characters, the first, middle and last bytes are used; with length 1 all
        // three are byte 0.
        uiHash = Mix(uiHash, Byte(0) | (Byte(uiLength / 2) << 8) | (Byte(uiLength - 1) << 16));
    }
    // The final shifts and multiply spread every input bit over both halves, since the slot comes
    // from the low half and the check word from the high half.
    uiHash ^= uiHash >> 32;
    uiHash *= MIXER;
    return uiHash ^ (uiHash >> 29);
}

const char* PackContentIndex::BareName(const char* pcKey)
{
    const char* pcSlash = std::strrchr(pcKey, '\\');
    // Returns null for a key without a backslash, so such a key never enters the bare-name table.
    return pcSlash ? pcSlash + 1 : nullptr;
}

KvPackFile::Content* PackContentIndex::ContentOf(std::uint32_t uiId) const
{
    // Blocks are in id order; the last one whose first id is not above uiId holds it.
    auto it = std::upper_bound(m_Blocks.begin(), m_Blocks.end(), uiId,
                               [](std::uint32_t uiValue, const Block& kBlock)
                               { return uiValue < kBlock.uiFirstId; });
    // Here uiId must belong to an added block. The first block starts at id 0, so upper_bound
    // lands past begin and stepping back is valid.
    --it;
    return it->ppkContents[uiId - it->uiFirstId];
}

std::size_t PackContentIndex::KeySlotOf(std::uint64_t uiHash, std::size_t uiSize)
{
    // Maps the low 32 bits onto [0, uiSize) by multiply and shift instead of modulo. For example,
    // low bits 0x80000000 with 16 slots give slot 8.
    return static_cast<std::size_t>(((uiHash & 0xFFFFFFFFu) * uiSize) >> 32);
}

std::size_t PackContentIndex::LocateKey(const char* pcKey, std::uint64_t uiHash) const
{
    const std::size_t uiSize = m_KeySlots.size();
    const auto uiCheck = static_cast<std::uint32_t>(uiHash >> 32);
    // The probe always ends, because the load limit keeps at least one slot empty.
    for (std::size_t ui = KeySlotOf(uiHash, uiSize);; ui = ui + 1 == uiSize ? 0 : ui + 1)
    {
        const KeySlot& kSlot = m_KeySlots[ui];
        if (kSlot.uiId == EMPTY ||
            (kSlot.uiCheck == uiCheck && std::strcmp(m_KeyTexts[kSlot.uiId], pcKey) == 0))
            return ui;
    }
}

KvPackFile::Content* PackContentIndex::Find(const char* pcKey, std::size_t uiLength) const
{
    // With no keys, the slot vector may have no slots at all, and LocateKey would index it.
    if (m_uiKeyCount == 0)
        return nullptr;
    const KeySlot& kSlot = m_KeySlots[LocateKey(pcKey, HashName(pcKey, uiLength))];
    return kSlot.uiId == EMPTY ? nullptr : ContentOf(kSlot.uiId);
}

bool PackContentIndex::ReserveKeys(std::size_t uiAdditional)
{
    const std::size_t uiSize = m_KeySlots.size();
    // A size of 0 always rebuilds, so the first call creates the table.
    if (uiSize > 0 && HasRoom(uiSize, m_uiKeyCount + uiAdditional))
        return true;
    std::vector<KeySlot> kSlots;
    try
    {
        // The new table is built aside; on bad_alloc the present table stays as it was.
        kSlots.assign(GrownSize(uiSize, m_uiKeyCount + uiAdditional), KeySlot{0, EMPTY});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    for (const KeySlot& kSlot : m_KeySlots)
    {
        if (kSlot.uiId == EMPTY)
            continue;
        const char* pcKey = m_KeyTexts[kSlot.uiId];
        // Each key is rehashed, since its slot depends on the table size. The check word comes
        // from the high half and carries over unchanged.
        std::size_t ui = KeySlotOf(HashName(pcKey, std::strlen(pcKey)), kSlots.size());
        while (kSlots[ui].uiId != EMPTY)
            ui = ui + 1 == kSlots.size() ? 0 : ui + 1;
        kSlots[ui] = kSlot;
    }
    m_KeySlots.swap(kSlots);
    return true;
}

PackContentIndex::Probe PackContentIndex::StartProbe(std::uint32_t uiHash, std::size_t uiSize) const
{
    const std::uint64_t uiSpread = Spread(uiHash);
    // The slot comes from the high 32 bits of the spread and the tag from bits 24 to 31, so the
    // tag does not depend on the table size.
    const std::uint64_t uiSlot = ((uiSpread >> 32) * uiSize) >> 32;
    const auto uiTag = static_cast<std::uint32_t>(uiSpread >> 24) & 0xFFu;
    return Probe{static_cast<std::size_t>(uiSlot), uiTag};
}

bool PackContentIndex::TagMatches(std::uint32_t uiSlot, std::uint32_t uiTag) const
{
    // With 32-bit ids no tag is stored, so every occupied slot on the probe path goes to strcmp.
    return m_uiIdBits == UNTAGGED_ID_BITS || (uiSlot >> m_uiIdBits) == uiTag;
}

std::uint32_t PackContentIndex::IdOf(std::uint32_t uiSlot, unsigned int uiIdBits)
{
    // With 24 id bits, for example, slot 0x05000010 holds id 0x10 and tag 5.
    return uiIdBits == UNTAGGED_ID_BITS ? uiSlot : uiSlot & ((1u << uiIdBits) - 1);
}

std::uint32_t PackContentIndex::SlotValue(std::uint32_t uiId, std::uint32_t uiTag, unsigned int uiIdBits)
{
    return uiIdBits == UNTAGGED_ID_BITS ? uiId : uiId | (uiTag << uiIdBits);
}

std::size_t PackContentIndex::LocateBareName(const char* pcName, std::uint32_t uiHash) const
{
    const std::size_t uiSize = m_BareNames.Slots.size();
    const Probe kProbe = StartProbe(uiHash, uiSize);
    for (std::size_t ui = kProbe.uiSlot;; ui = ui + 1 == uiSize ? 0 : ui + 1)
    {
        const std::uint32_t uiSlot = m_BareNames.Slots[ui];
        // An empty slot ends the probe; it is where the name would be placed.
        if (uiSlot == EMPTY)
            return ui;
        if (TagMatches(uiSlot, kProbe.uiTag) &&
            std::strcmp(BareName(KeyOf(IdOf(uiSlot, m_uiIdBits))), pcName) == 0)
            return ui;
    }
}

KvPackFile::Content* PackContentIndex::FindByFilenameOnly(const char* pcName) const
{
    if (m_BareNames.uiCount == 0)
        return nullptr;
    const std::uint32_t uiSlot = m_BareNames.Slots[LocateBareName(pcName, HashKey(pcName))];
    return uiSlot == EMPTY ? nullptr : ContentOf(IdOf(uiSlot, m_uiIdBits));
}

bool PackContentIndex::AddBlock(KvPackFile::Content* const* ppkContents, unsigned int uiCount,
                                std::uint32_t& uiFirstId)
{
    // The sum is taken in 64 bits, so adding uiCount cannot wrap before the limit check.
    const std::uint64_t uiIdEnd = std::uint64_t{m_uiNextId} + uiCount;
    if (!MakeRoomForIds(uiIdEnd))
        return false;
    try
    {
        // Texts are indexed by id. An entry is filled only by Commit, and lookups read only the
        // entries of occupied slots.
        m_KeyTexts.resize(static_cast<std::size_t>(uiIdEnd));
        m_Blocks.push_back(Block{ppkContents, m_uiNextId});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    uiFirstId = m_uiNextId;
    m_uiNextId = static_cast<std::uint32_t>(uiIdEnd);
    // Making room ahead spares the growth steps; Prepare still grows when this could not be done.
    ReserveKeys(uiCount);
    ReserveBareNames(uiCount);
    return true;
}

bool PackContentIndex::MakeRoomForIds(std::uint64_t uiIdEnd)
{
    // The largest id of each width stays below the empty marker.
    if (uiIdEnd >= EMPTY)
        return false;
    // While ids stay below 1 << 24, the largest id is 0xFFFFFE, so even tag 0xFF never forms
    // EMPTY.
    if (m_uiIdBits == UNTAGGED_ID_BITS || uiIdEnd < (1u << TAGGED_ID_BITS))
        return true;
    // Ids need the tag's bits from now on.
    std::vector<std::uint32_t> kBareNames;
    // The rebuild keeps the present size. If memory runs out, nothing changes and the block is
    // refused.
    if (!BuildBareNameSlots(m_BareNames.Slots.size(), UNTAGGED_ID_BITS, kBareNames))
        return false;
    m_BareNames.Slots.swap(kBareNames);
    // The width is switched only after the rebuild, because BuildBareNameSlots decodes the old
    // slots with m_uiIdBits.
    m_uiIdBits = UNTAGGED_ID_BITS;
    return true;
}

bool PackContentIndex::ReserveBareNames(std::size_t uiAdditional)
{
    const std::size_t uiSize = m_BareNames.Slots.size();
    if (uiSize > 0 && HasRoom(uiSize, m_BareNames.uiCount + uiAdditional))
        return true;
    std::vector<std::uint32_t> kSlots;
    if (!BuildBareNameSlots(GrownSize(uiSize, m_BareNames.uiCount + uiAdditional), m_uiIdBits, kSlots))
        return false;
    m_BareNames.Slots.swap(kSlots);
    return true;
}

// Every bare name placed into uiSize slots whose ids have uiIdBits bits, each rehashed from its text.
// False when memory runs out.
bool PackContentIndex::BuildBareNameSlots(std::size_t uiSize, unsigned int uiIdBits,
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
    for (const std::uint32_t uiSlot : m_BareNames.Slots)
    {
        if (uiSlot == EMPTY)
            continue;
        // Old slots are decoded with the present width and re-encoded with uiIdBits, so one pass
        // both resizes and changes the width.
        const std::uint32_t uiId = IdOf(uiSlot, m_uiIdBits);
        const Probe kProbe = StartProbe(HashKey(BareName(KeyOf(uiId))), uiSize);
        std::size_t ui = kProbe.uiSlot;
        while (kSlots[ui] != EMPTY)
            ui = ui + 1 == uiSize ? 0 : ui + 1;
        kSlots[ui] = SlotValue(uiId, kProbe.uiTag, uiIdBits);
    }
    return true;
}

bool PackContentIndex::Prepare(std::uint32_t uiId, Placement& kPlacement)
{
    // Growing first means the slot found below stays valid until Commit, provided nothing changes
    // the index in between.
    if (!ReserveKeys(1) || !ReserveBareNames(1))
        return false;
    const char* pcKey = KeyOf(uiId);
    const std::uint64_t uiHash = HashName(pcKey, std::strlen(pcKey));
    const std::size_t uiSlot = LocateKey(pcKey, uiHash);
    kPlacement =
        Placement{uiSlot, uiId, static_cast<std::uint32_t>(uiHash >> 32), m_KeySlots[uiSlot].uiId, pcKey};
    return true;
}

KvPackFile::Content* PackContentIndex::PreviousOf(const Placement& kPlacement) const
{
    return kPlacement.uiPreviousId == EMPTY ? nullptr : ContentOf(kPlacement.uiPreviousId);
}

void PackContentIndex::Commit(const Placement& kPlacement)
{
    // An existing key is overwritten in its own slot, so its place and m_uiKeyCount stay as they
    // were.
    m_KeySlots[kPlacement.uiSlot] = KeySlot{kPlacement.uiCheck, kPlacement.uiId};
    m_KeyTexts[kPlacement.uiId] = kPlacement.pcKey;
    if (kPlacement.uiPreviousId != EMPTY)
    {
        // A replaced key keeps its bare-name standing; only the id it leads to changes.
        ReplaceBareName(kPlacement.uiPreviousId, kPlacement.uiId);
        return;
    }
    ++m_uiKeyCount;
    PlaceBareName(kPlacement.uiId);
}

// A new key: it holds its bare name unless an earlier key with that name walks before it.
void PackContentIndex::PlaceBareName(std::uint32_t uiId)
{
    const char* pcKey = KeyOf(uiId);
    const char* pcBare = BareName(pcKey);
    if (!pcBare)
        return;
    const std::uint32_t uiHash = HashKey(pcBare);
    const std::size_t uiPos = LocateBareName(pcBare, uiHash);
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
        // Only a name not yet present adds to the count; a takeover reuses the holder's slot.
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
    const std::size_t uiPos = LocateBareName(pcBare, uiHash);
    const std::uint32_t uiSlot = m_BareNames.Slots[uiPos];
    // When another key holds the name, the walk reaches that key first, so the slot is left alone.
    if (uiSlot != EMPTY && IdOf(uiSlot, m_uiIdBits) == uiOldId)
        m_BareNames.Slots[uiPos] =
            SlotValue(uiNewId, StartProbe(uiHash, m_BareNames.Slots.size()).uiTag, m_uiIdBits);
}

void PackContentIndex::RemoveAll()
{
    // Swapping with empty vectors frees their memory, which clear() would keep. GetMemoryUsage
    // counts capacity.
    std::vector<KeySlot>().swap(m_KeySlots);
    std::vector<const char*>().swap(m_KeyTexts);
    std::vector<std::uint32_t>().swap(m_BareNames.Slots);
    std::vector<Block>().swap(m_Blocks);
    m_uiKeyCount = 0;
    m_BareNames.uiCount = 0;
    m_uiNextId = 0;
    // Ids restart at 0, so the narrower tagged ids fit again.
    m_uiIdBits = TAGGED_ID_BITS;
}

std::size_t PackContentIndex::GetMemoryUsage() const
{
    // This counts reserved capacity, not used size, and excludes the key texts and contents that
    // the index only points to.
    return m_KeySlots.capacity() * sizeof(KeySlot) + m_KeyTexts.capacity() * sizeof(const char*) +
           m_BareNames.Slots.capacity() * sizeof(std::uint32_t) + m_Blocks.capacity() * sizeof(Block);
}
} // namespace korvo

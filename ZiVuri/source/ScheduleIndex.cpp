/*
 * Keeps two lookup structures beside the schedule list: an ordered map from each distinct time to
 * the first and last list positions of that time and their count, and a hash table from a (script
 * pointer, function text) pair to the entry's list position and its map group. Callers call Place
 * before linking a new entry and pass its result to Add after linking. Remove must run while the
 * entry is still linked, because its neighbours replace it as a group's first or last position.
 * Each slot keeps its group iterator, so a removal reaches the group without searching the map.
 */
#include "ScheduleIndex.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace korvo
{
// Out-of-class definition of the in-class constant, needed whenever it is used by reference.
const std::size_t ScheduleIndex::NO_SLOT;

ScheduleIndex::~ScheduleIndex()
{
    Clear();
}

// The same script and function text always give the same value, so a pair's home slot only changes
// when the capacity does.
std::size_t ScheduleIndex::Hash(const IScript* pkScript, const char* pcFunction)
{
    // FNV-1a over the name, mixed with the script's address.
    std::uint64_t uiHash =
        0xCBF29CE484222325ull ^
        (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pkScript)) * 0x9E3779B97F4A7C15ull);
    for (const char* pc = pcFunction; *pc; ++pc)
        uiHash = (uiHash ^ static_cast<unsigned char>(*pc)) * 0x100000001B3ull;
    // Folding the high bits down matters because FindSlot and Reserve keep only the low bits (hash
    // & mask).
    return static_cast<std::size_t>(uiHash ^ (uiHash >> 29));
}

std::size_t ScheduleIndex::FindSlot(std::size_t uiHash, const IScript* pkScript, const char* pcFunction) const
{
    // With no table the mask would wrap to all ones, so an empty index answers before any probing.
    if (m_uiCapacity == 0)
        return NO_SLOT;
    const std::size_t uiMask = m_uiCapacity - 1;
    // Probing ends at the first unused slot. Reserve keeps the table at most half full, so such a
    // slot always exists and the loop ends.
    for (std::size_t ui = uiHash & uiMask; m_pkSlots[ui].bUsed; ui = (ui + 1) & uiMask)
    {
        const Slot& kSlot = m_pkSlots[ui];
        // The script is matched by address and the function by content. The stored hash is
        // compared first, so most mismatches skip the strcmp.
        if (kSlot.uiHash == uiHash && kSlot.pkScript == pkScript &&
            std::strcmp(kSlot.pcFunction, pcFunction) == 0)
            return ui;
    }
    return NO_SLOT;
}

bool ScheduleIndex::Reserve(std::size_t uiCount)
{
    // At most half full, so that probe runs stay short.
    if (uiCount * 2 <= m_uiCapacity)
        return true;
    // The capacity starts at 64 and then doubles until the count fits at half load. For example,
    // 33 entries in 64 slots need 66, which gives 128.
    std::size_t uiCapacity = m_uiCapacity ? m_uiCapacity * 2 : 64;
    while (uiCount * 2 > uiCapacity)
        uiCapacity *= 2;
    // The trailing () value-initialises each slot, so every bUsed starts false. On failure the old
    // table stays untouched and false is returned.
    Slot* pkSlots = new (std::nothrow) Slot[uiCapacity]();
    if (!pkSlots)
        return false;
    for (std::size_t ui = 0; ui < m_uiCapacity; ++ui)
    {
        if (!m_pkSlots[ui].bUsed)
            continue;
        // The stored hash places each entry in the larger table without hashing its text again.
        std::size_t uiTarget = m_pkSlots[ui].uiHash & (uiCapacity - 1);
        while (pkSlots[uiTarget].bUsed)
            uiTarget = (uiTarget + 1) & (uiCapacity - 1);
        pkSlots[uiTarget] = m_pkSlots[ui];
    }
    delete[] m_pkSlots;
    m_pkSlots = pkSlots;
    m_uiCapacity = uiCapacity;
    return true;
}

void ScheduleIndex::EraseSlot(std::size_t uiSlot)
{
    // Backward shift: later entries of the probe run move up, so that no search stops at the hole.
    const std::size_t uiMask = m_uiCapacity - 1;
    std::size_t uiHole = uiSlot;
    // The loop walks the probe run after the hole and stops at the first unused slot.
    for (std::size_t ui = (uiHole + 1) & uiMask; m_pkSlots[ui].bUsed; ui = (ui + 1) & uiMask)
    {
        const std::size_t uiHome = m_pkSlots[ui].uiHash & uiMask;
        // The entry may fill the hole when its home is not in the (cyclic) range after the hole up to it.
        const bool bHomeBetween =
            uiHole <= ui ? (uiHole < uiHome && uiHome <= ui) : (uiHole < uiHome || uiHome <= ui);
        if (!bHomeBetween)
        {
            m_pkSlots[uiHole] = m_pkSlots[ui];
            uiHole = ui;
        }
    }
    // The last hole becomes a default slot, which makes it unused.
    m_pkSlots[uiHole] = Slot();
    --m_uiCount;
}

// Example with groups at 1.0 and 3.0: Place(2.0) gives kBefore as the first entry of 3.0,
// Place(3.0) gives kAfter as the last entry of 3.0, and Place(4.0) finds no group and leaves both
// null, which means the tail.
ScheduleIndex::Placement ScheduleIndex::Place(float fTime)
{
    Placement kPlacement{nullptr, nullptr, m_kTimes.lower_bound(fTime)};
    if (kPlacement.kGroup != m_kTimes.end())
    {
        if (kPlacement.kGroup->first == fTime)
            kPlacement.kAfter = kPlacement.kGroup->second.kLast;
        else
            kPlacement.kBefore = kPlacement.kGroup->second.kFirst;
    }
    return kPlacement;
}

// A pair that is not indexed, or an empty table, gives a null position.
NiTListIterator ScheduleIndex::Find(const IScript* pkScript, const char* pcFunction) const
{
    const std::size_t uiSlot = FindSlot(Hash(pkScript, pcFunction), pkScript, pcFunction);
    return uiSlot == NO_SLOT ? nullptr : m_pkSlots[uiSlot].kPos;
}

bool ScheduleIndex::Add(const Placement& kPlacement, NiTListIterator kPos, float fTime,
                        const IScript* pkScript, const char* pcFunction)
{
    const std::size_t uiHash = Hash(pkScript, pcFunction);
    // A pair that is already indexed is refused. Room is reserved before the map is touched, so a
    // failed Reserve changes nothing.
    if (FindSlot(uiHash, pkScript, pcFunction) != NO_SLOT || !Reserve(m_uiCount + 1))
        return false;
    TimeMap::iterator kGroup = kPlacement.kGroup;
    // A null kAfter means no group holds this time yet. The new group starts at kPos with count 0,
    // and the two lines below raise it to 1.
    if (!kPlacement.kAfter)
    {
        try
        {
            kGroup = m_kTimes.emplace_hint(kGroup, fTime, TimeGroup{kPos, kPos, 0});
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }
    // The new entry is linked behind every other entry of its time, so it becomes the group's
    // last.
    kGroup->second.kLast = kPos;
    ++kGroup->second.uiCount;

    const std::size_t uiMask = m_uiCapacity - 1;
    std::size_t uiSlot = uiHash & uiMask;
    // Reserve has left an unused slot, so this probe ends. The pair is known to be absent, so the
    // first free slot is taken.
    while (m_pkSlots[uiSlot].bUsed)
        uiSlot = (uiSlot + 1) & uiMask;
    m_pkSlots[uiSlot] = Slot{true, uiHash, pkScript, pcFunction, kPos, kGroup};
    ++m_uiCount;
    return true;
}

void ScheduleIndex::Remove(NiTListIterator kPos, NiTListIterator kPrevious, NiTListIterator kNext,
                           const IScript* pkScript, const char* pcFunction)
{
    const std::size_t uiSlot = FindSlot(Hash(pkScript, pcFunction), pkScript, pcFunction);
    if (uiSlot == NO_SLOT)
        return;
    // The group iterator is read before EraseSlot, because the backward shift may overwrite this
    // slot.
    const TimeMap::iterator kGroup = m_pkSlots[uiSlot].kGroup;
    EraseSlot(uiSlot);
    TimeGroup& kTimeGroup = kGroup->second;
    // The last entry of a time removes the whole group. Otherwise its first or last position
    // passes to the neighbour inside the group.
    if (--kTimeGroup.uiCount == 0)
    {
        m_kTimes.erase(kGroup);
        return;
    }
    if (kTimeGroup.kFirst == kPos)
        kTimeGroup.kFirst = kNext;
    if (kTimeGroup.kLast == kPos)
        kTimeGroup.kLast = kPrevious;
}

// Map groups and slots go together, so no slot is left holding an erased group iterator.
void ScheduleIndex::Clear()
{
    m_kTimes.clear();
    delete[] m_pkSlots;
    m_pkSlots = nullptr;
    m_uiCapacity = 0;
    m_uiCount = 0;
}
} // namespace korvo

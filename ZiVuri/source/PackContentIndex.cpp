#include "PackContentIndex.h"

#include <cstring>
#include <new>

namespace korvo
{
namespace
{
// Spreads the database's weak string hash over the slot table.
std::size_t SlotOf(std::uint32_t uiHash, std::size_t uiMask)
{
    return static_cast<std::size_t>((static_cast<std::uint64_t>(uiHash) * 0x9E3779B97F4A7C15ull) >> 32) &
           uiMask;
}
} // namespace

std::uint32_t PackContentIndex::HashKey(const char* pcKey, const char** ppcEnd)
{
    std::uint32_t uiHash = 0;
    const char* pc = pcKey;
    for (; *pc; ++pc)
        uiHash = uiHash * 33u +
                 static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*pc)));
    if (ppcEnd)
        *ppcEnd = pc;
    return uiHash;
}

const char* PackContentIndex::BareName(const char* pcKey)
{
    const char* pcSlash = std::strrchr(pcKey, '\\');
    return pcSlash ? pcSlash + 1 : nullptr;
}

bool PackContentIndex::WalksBefore(std::uint32_t uiRecord, std::uint32_t uiOther) const
{
    const std::uint32_t uiBucket = m_Hashes[uiRecord] % m_uiBuckets;
    const std::uint32_t uiOtherBucket = m_Hashes[uiOther] % m_uiBuckets;
    if (uiBucket != uiOtherBucket)
        return uiBucket < uiOtherBucket;
    return uiRecord > uiOther;
}

KvPackFile::Content* PackContentIndex::Find(const char* pcKey) const
{
    if (m_KeySlots.empty())
        return nullptr;
    const std::uint32_t uiHash = HashKey(pcKey);
    const std::size_t uiMask = m_KeySlots.size() - 1;
    for (std::size_t ui = SlotOf(uiHash, uiMask);; ui = (ui + 1) & uiMask)
    {
        const std::uint32_t uiRecord = m_KeySlots[ui];
        if (uiRecord == EMPTY)
            return nullptr;
        if (m_Hashes[uiRecord] == uiHash && std::strcmp(KeyOf(uiRecord), pcKey) == 0)
            return m_Values[uiRecord];
    }
}

KvPackFile::Content* PackContentIndex::FindByFilenameOnly(const char* pcName) const
{
    if (m_BareNameSlots.empty())
        return nullptr;
    const std::uint32_t uiHash = HashKey(pcName);
    const std::size_t uiMask = m_BareNameSlots.size() - 1;
    for (std::size_t ui = SlotOf(uiHash, uiMask);; ui = (ui + 1) & uiMask)
    {
        const BareNameSlot& kSlot = m_BareNameSlots[ui];
        if (kSlot.uiRecord == EMPTY)
            return nullptr;
        if (kSlot.uiHash == uiHash && std::strcmp(BareName(KeyOf(kSlot.uiRecord)), pcName) == 0)
            return m_Values[kSlot.uiRecord];
    }
}

bool PackContentIndex::SetAt(const char* pcKey, KvPackFile::Content* pkValue)
{
    if (!m_KeySlots.empty())
    {
        const std::uint32_t uiHash = HashKey(pcKey);
        const std::size_t uiMask = m_KeySlots.size() - 1;
        for (std::size_t ui = SlotOf(uiHash, uiMask);; ui = (ui + 1) & uiMask)
        {
            const std::uint32_t uiRecord = m_KeySlots[ui];
            if (uiRecord == EMPTY)
                break;
            if (m_Hashes[uiRecord] == uiHash && std::strcmp(KeyOf(uiRecord), pcKey) == 0)
            {
                m_Values[uiRecord] = pkValue;
                return true;
            }
        }
    }
    if ((m_Values.size() + 1) * 4 > m_KeySlots.size() * 3 && !Grow())
        return false;
    try
    {
        m_Values.push_back(pkValue);
        m_Hashes.push_back(HashKey(pcKey));
    }
    catch (const std::bad_alloc&)
    {
        m_Values.resize(m_Hashes.size());
        return false;
    }
    const auto uiRecord = static_cast<std::uint32_t>(m_Values.size() - 1);
    InsertKeySlot(uiRecord);
    if (!PlaceBareName(uiRecord))
    {
        // Keep the index consistent: forget the record again.
        RemoveAll();
        return false;
    }
    return true;
}

void PackContentIndex::InsertKeySlot(std::uint32_t uiRecord)
{
    const std::size_t uiMask = m_KeySlots.size() - 1;
    std::size_t ui = SlotOf(m_Hashes[uiRecord], uiMask);
    while (m_KeySlots[ui] != EMPTY)
        ui = (ui + 1) & uiMask;
    m_KeySlots[ui] = uiRecord;
}

bool PackContentIndex::PlaceBareName(std::uint32_t uiRecord)
{
    const char* pcBare = BareName(KeyOf(uiRecord));
    if (!pcBare)
        return true;
    if ((m_uiBareNameCount + 1) * 4 > m_BareNameSlots.size() * 3)
    {
        std::vector<BareNameSlot> kOld;
        try
        {
            std::vector<BareNameSlot> kNew(m_BareNameSlots.empty() ? 64 : m_BareNameSlots.size() * 2,
                                           BareNameSlot{0, EMPTY});
            kOld.swap(m_BareNameSlots);
            m_BareNameSlots.swap(kNew);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        const std::size_t uiMask = m_BareNameSlots.size() - 1;
        for (const BareNameSlot& kSlot : kOld)
        {
            if (kSlot.uiRecord == EMPTY)
                continue;
            std::size_t ui = SlotOf(kSlot.uiHash, uiMask);
            while (m_BareNameSlots[ui].uiRecord != EMPTY)
                ui = (ui + 1) & uiMask;
            m_BareNameSlots[ui] = kSlot;
        }
    }
    const std::uint32_t uiHash = HashKey(pcBare);
    const std::size_t uiMask = m_BareNameSlots.size() - 1;
    for (std::size_t ui = SlotOf(uiHash, uiMask);; ui = (ui + 1) & uiMask)
    {
        BareNameSlot& kSlot = m_BareNameSlots[ui];
        if (kSlot.uiRecord == EMPTY)
        {
            kSlot = BareNameSlot{uiHash, uiRecord};
            ++m_uiBareNameCount;
            return true;
        }
        if (kSlot.uiHash == uiHash && std::strcmp(BareName(KeyOf(kSlot.uiRecord)), pcBare) == 0)
        {
            if (WalksBefore(uiRecord, kSlot.uiRecord))
                kSlot.uiRecord = uiRecord;
            return true;
        }
    }
}

bool PackContentIndex::Grow()
{
    try
    {
        const std::size_t uiSize = m_KeySlots.empty() ? 64 : m_KeySlots.size() * 2;
        std::vector<std::uint32_t> kSlots(uiSize, EMPTY);
        m_KeySlots.swap(kSlots);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    for (std::uint32_t ui = 0; ui < m_Values.size(); ++ui)
        InsertKeySlot(ui);
    return true;
}

void PackContentIndex::RemoveAll()
{
    std::vector<KvPackFile::Content*>().swap(m_Values);
    std::vector<std::uint32_t>().swap(m_Hashes);
    std::vector<std::uint32_t>().swap(m_KeySlots);
    std::vector<BareNameSlot>().swap(m_BareNameSlots);
    m_uiBareNameCount = 0;
}

std::size_t PackContentIndex::GetMemoryUsage() const
{
    return m_Values.capacity() * sizeof(KvPackFile::Content*) + m_Hashes.capacity() * sizeof(std::uint32_t) +
           m_KeySlots.capacity() * sizeof(std::uint32_t) + m_BareNameSlots.capacity() * sizeof(BareNameSlot);
}
} // namespace korvo

#pragma once

#include "IScript.h"

#include <NiTListBase.h>

#include <cstddef>
#include <map>

namespace korvo
{
// The script schedule's index beside its list: the positions of each distinct time (equal times lie
// next to each other in the list) and the position of each (script, function) pair, so that inserting,
// replacing and removing a request cost a logarithmic or constant time instead of a walk of the list.
// The function texts are the list entries' own fields, which stay in place while their entry lives.
// The pairs live in an open-addressing table (linear probing, no allocation per request).
class ScheduleIndex
{
private:
    struct TimeGroup
    {
        NiTListIterator kFirst;
        NiTListIterator kLast;
        std::size_t uiCount;
    };
    typedef std::map<float, TimeGroup> TimeMap;

public:
    // Where a new request of a time goes: behind kAfter (the last request of the same time), else before
    // kBefore (the first later one), else at the tail.
    struct Placement
    {
        NiTListIterator kAfter;
        NiTListIterator kBefore;
        TimeMap::iterator kGroup;
    };

    Placement Place(float fTime);
    // The position of the request of this script for this function, or null.
    NiTListIterator Find(const IScript* pkScript, const char* pcFunction) const;

    // Records a new entry at kPos, linked as kPlacement said. False when memory runs out; the index is
    // then unchanged.
    bool Add(const Placement& kPlacement, NiTListIterator kPos, float fTime, const IScript* pkScript,
             const char* pcFunction);
    // Forgets the entry at kPos before it leaves the list; kPrevious and kNext are its neighbours.
    void Remove(NiTListIterator kPos, NiTListIterator kPrevious, NiTListIterator kNext,
                const IScript* pkScript, const char* pcFunction);
    void Clear();
    std::size_t GetCount() const { return m_uiCount; }

    ScheduleIndex() = default;
    ~ScheduleIndex();
    ScheduleIndex(const ScheduleIndex&) = delete;
    ScheduleIndex& operator=(const ScheduleIndex&) = delete;

private:
    static const std::size_t NO_SLOT = ~std::size_t(0);

    struct Slot
    {
        bool bUsed;
        std::size_t uiHash;
        const IScript* pkScript;
        const char* pcFunction;
        NiTListIterator kPos;
        TimeMap::iterator kGroup;
    };

    static std::size_t Hash(const IScript* pkScript, const char* pcFunction);
    std::size_t FindSlot(std::size_t uiHash, const IScript* pkScript, const char* pcFunction) const;
    bool Reserve(std::size_t uiCount);
    void EraseSlot(std::size_t uiSlot);

    TimeMap m_kTimes;
    Slot* m_pkSlots = nullptr;
    std::size_t m_uiCapacity = 0; // a power of two, or 0
    std::size_t m_uiCount = 0;
};
} // namespace korvo

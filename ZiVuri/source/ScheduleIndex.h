#pragma once

#include "IScript.h"

#include <NiTListBase.h>

#include <cstddef>
#include <map>
#include <string_view>
#include <unordered_map>

namespace korvo
{
// The script schedule's index beside its list: the positions of each distinct time (equal times lie
// next to each other in the list) and the position of each (script, function) pair, so that inserting,
// replacing and removing a request cost a logarithmic or constant time instead of a walk of the list.
// The function texts are the list entries' own fields, which stay in place while their entry lives.
class ScheduleIndex
{
public:
    // The last position holding exactly fTime, or null.
    NiTListIterator LastOfTime(float fTime) const;
    // The first position holding a time greater than fTime, or null.
    NiTListIterator FirstAfter(float fTime) const;
    // The position of the request of this script for this function, or null.
    NiTListIterator Find(const IScript* pkScript, const char* pcFunction) const;

    // Records a new entry at kPos: after the last entry of its time, or first of its time before
    // FirstAfter(fTime). False when memory runs out; the index is then unchanged.
    bool Add(NiTListIterator kPos, float fTime, const IScript* pkScript, const char* pcFunction);
    // Forgets the entry at kPos before it leaves the list; kPrevious and kNext are its neighbours.
    void Remove(NiTListIterator kPos, NiTListIterator kPrevious, NiTListIterator kNext, float fTime,
                const IScript* pkScript, const char* pcFunction);
    void Clear();
    std::size_t GetCount() const { return m_kRequests.size(); }

private:
    struct TimeGroup
    {
        NiTListIterator kFirst;
        NiTListIterator kLast;
        std::size_t uiCount;
    };
    struct RequestKey
    {
        const IScript* pkScript;
        std::string_view kFunction;
        bool operator==(const RequestKey& kOther) const
        {
            return pkScript == kOther.pkScript && kFunction == kOther.kFunction;
        }
    };
    struct RequestHash
    {
        std::size_t operator()(const RequestKey& kKey) const;
    };

    std::map<float, TimeGroup> m_kTimes;
    std::unordered_map<RequestKey, NiTListIterator, RequestHash> m_kRequests;
};
} // namespace korvo

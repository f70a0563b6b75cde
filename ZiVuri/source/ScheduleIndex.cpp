#include "ScheduleIndex.h"

#include <functional>
#include <new>

namespace korvo
{
std::size_t ScheduleIndex::RequestHash::operator()(const RequestKey& kKey) const
{
    const std::size_t uiScript = std::hash<const IScript*>()(kKey.pkScript);
    return std::hash<std::string_view>()(kKey.kFunction) ^
           (uiScript + static_cast<std::size_t>(0x9E3779B9u) + (uiScript << 6));
}

NiTListIterator ScheduleIndex::LastOfTime(float fTime) const
{
    auto kGroup = m_kTimes.find(fTime);
    return kGroup == m_kTimes.end() ? nullptr : kGroup->second.kLast;
}

NiTListIterator ScheduleIndex::FirstAfter(float fTime) const
{
    auto kGroup = m_kTimes.upper_bound(fTime);
    return kGroup == m_kTimes.end() ? nullptr : kGroup->second.kFirst;
}

NiTListIterator ScheduleIndex::Find(const IScript* pkScript, const char* pcFunction) const
{
    auto kRequest = m_kRequests.find(RequestKey{pkScript, pcFunction});
    return kRequest == m_kRequests.end() ? nullptr : kRequest->second;
}

bool ScheduleIndex::Add(NiTListIterator kPos, float fTime, const IScript* pkScript, const char* pcFunction)
{
    try
    {
        auto [kRequest, bNewRequest] = m_kRequests.emplace(RequestKey{pkScript, pcFunction}, kPos);
        if (!bNewRequest)
            return false;
        try
        {
            auto [kGroup, bNewGroup] = m_kTimes.try_emplace(fTime, TimeGroup{kPos, kPos, 0});
            if (!bNewGroup)
                kGroup->second.kLast = kPos;
            ++kGroup->second.uiCount;
        }
        catch (...)
        {
            m_kRequests.erase(kRequest);
            throw;
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void ScheduleIndex::Remove(NiTListIterator kPos, NiTListIterator kPrevious, NiTListIterator kNext,
                           float fTime, const IScript* pkScript, const char* pcFunction)
{
    m_kRequests.erase(RequestKey{pkScript, pcFunction});
    auto kGroup = m_kTimes.find(fTime);
    if (kGroup == m_kTimes.end())
        return;
    TimeGroup& kTimeGroup = kGroup->second;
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

void ScheduleIndex::Clear()
{
    m_kTimes.clear();
    std::unordered_map<RequestKey, NiTListIterator, RequestHash>().swap(m_kRequests);
}
} // namespace korvo

#pragma once

#include "NiEngineExport.h"

#include <atomic>
#include <cstdint>

// Intrusive, thread-safe reference count. A new object has count zero; the release that brings the
// count back to zero deletes the object through its virtual destructor.
class NIENGINE_API NiRefObject
{
public:
    NiRefObject() = default;
    NiRefObject(const NiRefObject&) = delete;
    NiRefObject& operator=(const NiRefObject&) = delete;

    void IncRefCount() const { m_uiRefCount.fetch_add(1, std::memory_order_relaxed); }
    void DecRefCount() const
    {
        if (m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    std::uint32_t GetRefCount() const { return m_uiRefCount.load(std::memory_order_acquire); }

protected:
    virtual ~NiRefObject();

private:
    mutable std::atomic<std::uint32_t> m_uiRefCount{0};
};

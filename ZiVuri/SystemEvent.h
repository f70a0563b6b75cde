#pragma once

#include "ZiVuriExport.h"

#include <NiRTTI.h>
#include <NiRefObject.h>

#include <cstdint>

namespace korvo
{
// An event posted through the SystemEventDistributor. Reference counted: an event created with no
// reference is deleted once the distributor has delivered it.
class ZIVURI_API SystemEvent : public NiRefObject
{
    NiDeclareRootRTTI(SystemEvent);

public:
    enum : std::uint32_t
    {
        SYSTEM_STARTUP = 1,
        SYSTEM_SHUTDOWN = 2
    };

    explicit SystemEvent(unsigned int uiType) : m_uiType(uiType) {}

    unsigned int GetType() const { return m_uiType; }

protected:
    ~SystemEvent() override;

    // Readable by derived events; fixed at construction.
    std::uint32_t m_uiType;
};
} // namespace korvo

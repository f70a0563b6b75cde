#pragma once

#include <cstdint>

namespace korvo
{
// The record of one overlapped (positioned, possibly asynchronous) transfer: status and byte count filled
// in by the system, the 64-bit file offset (low word first), and the manual-reset event that is signalled
// when the transfer completes (null for none). Each field also answers to the name the Windows record
// gives it (Internal, InternalHigh, Offset, OffsetHigh).
struct Overlapped
{
    union
    {
        std::uintptr_t uiStatus; // the transfer's error code; ERROR_IO_PENDING while it runs
        std::uintptr_t Internal;
    };
    union
    {
        std::uintptr_t uiTransferred; // bytes moved once it has completed
        std::uintptr_t InternalHigh;
    };
    union
    {
        std::uint32_t uiOffset;
        std::uint32_t Offset;
    };
    union
    {
        std::uint32_t uiOffsetHigh;
        std::uint32_t OffsetHigh;
    };
    void* hEvent;
};
} // namespace korvo

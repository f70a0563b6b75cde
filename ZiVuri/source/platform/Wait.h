#pragma once

#include <cstdint>

// What a wait for a thread or an event gives back, and how long it may last.
namespace korvo::platform
{
enum WaitResult : std::uint32_t
{
    WAIT_RESULT_SIGNALLED = 0,
    WAIT_RESULT_TIMEOUT = 258,
    WAIT_RESULT_FAILED = 0xFFFFFFFFu,
};

// A wait without a time limit (milliseconds otherwise).
constexpr std::uint32_t WAIT_FOREVER = 0xFFFFFFFFu;
} // namespace korvo::platform
